/*
 * Keeps a list of the installed applications' desktop entries and finds one by id or by window
 * class. Each lookup first runs refreshIfChanged(), which compares the directories' modification
 * times with the remembered ones and, on a difference, rebuilds m_entries and m_byId together.
 * m_byId holds positions in m_entries, so neither may change without the other. read() parses a
 * single file and touches none of this state.
 */
#include "DesktopEntryIndex.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The escapes a desktop entry's string values may contain.
QString unescape(QStringView value) {
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text.append(value[i]);
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case u's':
            text.append(u' ');
            break;
        case u'n':
            text.append(u'\n');
            break;
        case u't':
            text.append(u'\t');
            break;
        case u'r':
            text.append(u'\r');
            break;
        // Covers the doubled backslash, which becomes one, and unknown escapes, which lose only
        // their backslash.
        default:
            text.append(next);
            break;
        }
    }
    return text;
}

// The localized keys to try, best first: lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang.
QStringList localeSuffixes(const QString &locale) {
    // "sr_RS.UTF-8@latin" loses "latin" first, then ".UTF-8", and splits into "sr" and "RS". The
    // result is sr_RS@latin, sr_RS, sr@latin, sr. The modifier has to go before the encoding,
    // since cutting at the dot would drop it.
    QString rest = locale;
    QString modifier;
    if (const qsizetype at = rest.indexOf(u'@'); at >= 0) {
        modifier = rest.mid(at + 1);
        rest.truncate(at);
    }
    if (const qsizetype dot = rest.indexOf(u'.'); dot >= 0)
        rest.truncate(dot);
    QString language = rest;
    QString country;
    if (const qsizetype underscore = rest.indexOf(u'_'); underscore >= 0) {
        language = rest.left(underscore);
        country = rest.mid(underscore + 1);
    }
    QStringList suffixes;
    // Without a language there is no localized key to try, and read() stays with the plain Name.
    if (language.isEmpty())
        return suffixes;
    if (!country.isEmpty() && !modifier.isEmpty())
        suffixes.append(language + u'_' + country + u'@' + modifier);
    if (!country.isEmpty())
        suffixes.append(language + u'_' + country);
    if (!modifier.isEmpty())
        suffixes.append(language + u'@' + modifier);
    suffixes.append(language);
    return suffixes;
}

} // namespace

DesktopEntryIndex::DesktopEntryIndex()
    : DesktopEntryIndex(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {}

DesktopEntryIndex::DesktopEntryIndex(QStringList directories)
    : m_directories(std::move(directories)) {}

QString DesktopEntryIndex::messageLocale() {
    // The first variable that is set and not empty decides, even when it says "C": LC_ALL=C with
    // LANG=de_DE.UTF-8 gives no locale.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        return value == "C"_L1 || value == "POSIX"_L1 ? QString() : value;
    }
    return {};
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::read(const QString &path, const QString &id,
                                                                const QString &locale) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList suffixes = localeSuffixes(locale);
    QHash<QString, QString> values;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Groups before the main one are skipped, and the next header after it ends the reading.
        // The Name of an action group further down therefore can't be mistaken for the
        // application's.
        if (line.startsWith(u'[')) {
            if (inMainGroup)
                break;
            inMainGroup = line == "[Desktop Entry]"_L1;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Drops lines without '=' and lines with nothing before it.
        if (!inMainGroup || equals <= 0)
            continue;
        // A localized key keeps its brackets, as in "Name[ja]". The value is trimmed before it is
        // unescaped, so a leading space written as \s survives.
        const QString key = line.left(equals).trimmed();
        // The first occurrence of a key counts.
        if (!values.contains(key))
            values.insert(key, unescape(QStringView(line).mid(equals + 1).trimmed()));
    }
    // A file without a Type fails here too, as its value is empty.
    if (values.value(u"Type"_s) != "Application"_L1 || values.value(u"Hidden"_s) == "true"_L1)
        return std::nullopt;
    Entry entry{id, values.value(u"Name"_s), values.value(u"StartupWMClass"_s), path};
    // The suffixes come best first, so for "ja_JP" Name[ja_JP] wins over Name[ja]. An empty
    // translation is passed over.
    for (const QString &suffix : suffixes) {
        const auto localized = values.constFind(u"Name["_s + suffix + u']');
        if (localized != values.cend() && !localized->isEmpty()) {
            entry.name = *localized;
            break;
        }
    }
    return entry;
}

void DesktopEntryIndex::refreshIfChanged() {
    // Adding, removing or renaming a file directly in a directory changes its time. A directory
    // that doesn't exist gives an invalid time, equal to the last invalid one, and so causes no
    // new scan.
    QList<QDateTime> stamps;
    for (const QString &directory : std::as_const(m_directories))
        stamps.append(QFileInfo(directory).lastModified());
    // m_loaded forces the first scan, when equal stamps would prove nothing.
    if (m_loaded && stamps == m_stamps)
        return;
    m_loaded = true;
    m_stamps = stamps;
    m_entries.clear();
    m_byId.clear();
    const QString locale = messageLocale();
    for (const QString &directory : std::as_const(m_directories)) {
        const QString prefix = QDir(directory).absolutePath() + u'/';
        QDirIterator files(directory, {u"*.desktop"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // Below the applications directory, "kde/foo.desktop" becomes "kde-foo". sizeof counts
            // the terminating zero, hence the 1 taken off.
            QString id = path.mid(prefix.size());
            id.chop(qsizetype(sizeof(".desktop") - 1));
            id.replace(u'/', u'-');
            if (m_byId.contains(id))
                continue;
            // A hidden entry still hides the same id further down the search path.
            const std::optional<Entry> entry = read(path, id, locale);
            // The size before the append is the position the entry is about to get, so this must
            // come first. -1 marks an id that is taken but has no entry.
            m_byId.insert(id, entry ? m_entries.size() : -1);
            if (entry)
                m_entries.append(*entry);
        }
    }
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::findById(const QString &id) {
    refreshIfChanged();
    // An unknown id and a hidden one both give -1.
    const qsizetype index = m_byId.value(id, -1);
    if (index < 0)
        return std::nullopt;
    return m_entries.at(index);
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::findByWindowClass(const QString &instance,
                                                                             const QString &className) {
    refreshIfChanged();
    const auto same = [](const QString &a, const QString &b) {
        // Many entries have no StartupWMClass; an empty one must not match a window with an empty
        // class or instance.
        return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
    };
    // All entries are tried by StartupWMClass before any is tried by id, so an explicit claim wins
    // over a matching file name. In both passes the class goes before the instance.
    for (const QString &windowClass : {className, instance}) {
        for (const Entry &entry : std::as_const(m_entries)) {
            if (same(entry.startupWMClass, windowClass))
                return entry;
        }
    }
    for (const QString &windowClass : {className, instance}) {
        for (const Entry &entry : std::as_const(m_entries)) {
            if (same(entry.id, windowClass))
                return entry;
        }
    }
    return std::nullopt;
}
