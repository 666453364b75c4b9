/*
 * Reads the main group of a desktop entry file into raw key-value pairs and interprets them on
 * request. Loading checks the file, parses its text and derives the entry's id from the
 * application directories. Lookups undo the string escapes, and the command line is then split by
 * its own quoting rules on top of that. Two static helpers go the other way: an argument is quoted
 * first and the resulting value escaped second, mirroring the order of reading.
 */
#include "DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// A file larger than any desktop entry is not one.
constexpr qint64 maximumFileSize = 1024 * 1024;

// Works in one pass from left to right, so an escaped backslash is used up before the letter after
// it is looked at: two backslashes and an "s" give a backslash and an "s", not a space. A lone
// backslash at the end is kept.
QString unescape(const QString &raw)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != u'\\' || i + 1 == raw.size()) {
            text.append(c);
            continue;
        }
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case 's':
            text.append(u' ');
            break;
        case 'n':
            text.append(u'\n');
            break;
        case 't':
            text.append(u'\t');
            break;
        case 'r':
            text.append(u'\r');
            break;
        case '\\':
            text.append(u'\\');
            break;
        default:
            // Not a string escape (a list separator "\;", say): left for whoever reads the value as a list.
            text.append(u'\\');
            text.append(next);
            break;
        }
    }
    return text;
}

// "%%" is not among these; splitExec() handles it before asking.
bool isFieldCode(QChar c)
{
    return QStringView(u"fFuUdDnNickvm").contains(c);
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::load(const QString &filePath)
{
    return load(filePath, applicationDirectories());
}

std::optional<DesktopEntry> DesktopEntry::load(const QString &filePath, const QStringList &applicationDirs)
{
    QFile file(filePath);
    // Directories and other non-regular files are turned away before opening. The read below is
    // capped as well, since the file may grow after its size was checked.
    if (!QFileInfo(file).isFile() || file.size() > maximumFileSize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<DesktopEntry> entry = parse(file.read(maximumFileSize), filePath);
    // The id is an extra: a file outside the application directories still loads, without one.
    if (entry)
        entry->m_desktopFileId = desktopFileId(filePath, applicationDirs);
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray &contents, const QString &filePath)
{
    // Values are stored still escaped, because a list reader has to see which separators were
    // escaped. A group without keys still gives an entry; a missing group gives none.
    DesktopEntry entry;
    entry.m_filePath = filePath;
    bool foundGroup = false;
    bool inGroup = false;
    const QString text = QString::fromUtf8(contents);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            // Another header ends the group, so the "Name" of an action group, for instance,
            // cannot replace the entry's own.
            inGroup = trimmed == u"[Desktop Entry]";
            foundGroup = foundGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.first(equals).trimmed().toString();
        // Only blanks before the value are dropped: "Name = Files " gives the key "Name" and the
        // value "Files " with its trailing space.
        QStringView value = line.sliced(equals + 1);
        while (!value.isEmpty() && (value.front() == u' ' || value.front() == u'\t'))
            value = value.sliced(1);
        if (!key.isEmpty())
            entry.m_values.insert(key, value.toString());
    }
    if (!foundGroup)
        return std::nullopt;
    return entry;
}

std::optional<QString> DesktopEntry::value(const QString &key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        return std::nullopt;
    return unescape(*found);
}

std::optional<QString> DesktopEntry::localizedValue(const QString &key, const QString &locale) const
{
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding plays no part in matching.
    QString lang = locale;
    // The modifier is cut off first, as it comes last; cutting at the dot first would lose it with
    // the encoding. "sr_RS.UTF-8@latin" becomes "sr", "RS" and "latin", and the keys tried are
    // sr_RS@latin, sr_RS, sr@latin, sr and then the plain key.
    QString modifier;
    if (const qsizetype at = lang.indexOf(u'@'); at >= 0) {
        modifier = lang.sliced(at + 1);
        lang.truncate(at);
    }
    if (const qsizetype dot = lang.indexOf(u'.'); dot >= 0)
        lang.truncate(dot);
    QString country;
    if (const qsizetype underscore = lang.indexOf(u'_'); underscore >= 0) {
        country = lang.sliced(underscore + 1);
        lang.truncate(underscore);
    }

    QStringList candidates;
    // "C.UTF-8" ends up here as "C" too, and so reads the plain key.
    if (!lang.isEmpty() && lang != "C"_L1 && lang != "POSIX"_L1) {
        if (!country.isEmpty() && !modifier.isEmpty())
            candidates.append(lang + u'_' + country + u'@' + modifier);
        if (!country.isEmpty())
            candidates.append(lang + u'_' + country);
        if (!modifier.isEmpty())
            candidates.append(lang + u'@' + modifier);
        candidates.append(lang);
    }
    for (const QString &candidate : std::as_const(candidates)) {
        if (std::optional<QString> found = value(key + u'[' + candidate + u']'))
            return found;
    }
    return value(key);
}

std::optional<QString> DesktopEntry::localizedValue(const QString &key) const
{
    return localizedValue(key, messagesLocale());
}

bool DesktopEntry::boolean(const QString &key) const
{
    // A missing key compares unequal and counts as false, as does any spelling other than
    // lower-case "true".
    return value(key) == u"true"_s;
}

std::optional<QStringList> DesktopEntry::execArguments() const
{
    const std::optional<QString> line = value(u"Exec"_s);
    if (!line)
        return std::nullopt;
    // Two layers of escaping come off: four backslashes in a quoted argument of the file are two
    // after value() and one after splitting.
    return splitExec(*line);
}

std::optional<QStringList> DesktopEntry::splitExec(const QString &exec)
{
    QStringList arguments;
    QString current;
    // Tells an empty quoted argument from no argument: `app "" %f` gives "app" and an empty
    // string, while the field code alone adds nothing.
    bool started = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\') {
                // Within quotes a backslash may stand only before these four characters; before
                // anything else it makes the whole line invalid.
                if (i + 1 == exec.size() || !QStringView(u"\"`$\\").contains(exec.at(i + 1)))
                    return std::nullopt;
                current.append(exec.at(++i));
            } else if (c == u'%') {
                if (i + 1 < exec.size() && exec.at(i + 1) == u'%')
                    current.append(u'%');
                ++i;
            } else {
                current.append(c);
            }
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (started)
                arguments.append(current);
            current.clear();
            started = false;
        } else if (c == u'"') {
            quoted = true;
            started = true;
        } else if (c == u'%') {
            if (i + 1 < exec.size() && exec.at(i + 1) == u'%') {
                current.append(u'%');
                started = true;
            } else if (i + 1 < exec.size() && !isFieldCode(exec.at(i + 1))) {
                // An unknown code rejects the line instead of being dropped from it.
                return std::nullopt;
            }
            // A field code stands for what a launcher fills in; as far as the program goes it is nothing.
            ++i;
        } else {
            current.append(c);
            started = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (started)
        arguments.append(current);
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

QString DesktopEntry::quoteExecArgument(const QString &argument)
{
    // Quotes are added even where none are needed, so an empty argument survives splitExec().
    // `50%` becomes `"50%%"`. The result must still go through escapeValue() before it is written
    // as a value, or unescaping would eat its backslashes.
    QString quoted = u"\""_s;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted.append(u'\\');
        else if (c == u'%')
            quoted.append(u'%');
        quoted.append(c);
    }
    quoted.append(u'"');
    return quoted;
}

QString DesktopEntry::escapeValue(const QString &text)
{
    // unescape() restores the text exactly. Line breaks have to be escaped because parse() ends a
    // value at the end of its line.
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\':
            escaped.append(u"\\\\"_s);
            break;
        case '\n':
            escaped.append(u"\\n"_s);
            break;
        case '\t':
            escaped.append(u"\\t"_s);
            break;
        case '\r':
            escaped.append(u"\\r"_s);
            break;
        case ' ':
            // Leading blanks would be taken for the space after "=".
            escaped.append(i == 0 ? u"\\s"_s : u" "_s);
            break;
        default:
            escaped.append(c);
            break;
        }
    }
    return escaped;
}

QString DesktopEntry::messagesLocale()
{
    // The first variable that is set and not empty wins; an empty one is passed over as if unset.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return QString::fromLocal8Bit(value);
    }
    return u"C"_s;
}

QStringList DesktopEntry::applicationDirectories()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

std::optional<QString> DesktopEntry::desktopFileId(const QString &filePath,
                                                   const QStringList &applicationDirs)
{
    // Both paths are made absolute and cleaned alike so that they compare as text; symbolic links
    // are not followed.
    const QString path = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
    if (!path.endsWith(".desktop"_L1))
        return std::nullopt;
    for (const QString &directory : applicationDirs) {
        // The closing slash keeps "/usr/share/applications-old" from matching
        // "/usr/share/applications". Below the latter, "kde/app.desktop" gets the id
        // "kde-app.desktop". The first directory that matches decides.
        const QString prefix = QDir::cleanPath(QFileInfo(directory).absoluteFilePath()) + u'/';
        if (path.startsWith(prefix))
            return path.sliced(prefix.size()).replace(u'/', u'-');
    }
    return std::nullopt;
}
