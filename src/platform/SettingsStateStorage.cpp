#include "SettingsStateStorage.h"

#include "PlatformInfo.h"
#include "SettingsFileFormat.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QFileDevice::Permissions kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The lock is tried again every few hundred microseconds until the deadline: QLockFile's own waiting
// sleeps at least 100 ms between tries.
bool lockWithin(QLockFile &lock, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::usleep(250);
    }
}

} // namespace

SettingsStateStorage::SettingsStateStorage(QObject *parent)
    : SettingsStateStorage(PlatformInfo::configDirectory() + u"/Kestrane.conf"_s, parent)
{}

SettingsStateStorage::SettingsStateStorage(const QString &filePath, QObject *parent)
    : StateStorage(parent)
    , m_filePath(filePath)
{
    refresh();
    // A file left readable by others (an older version, a copy made by hand) is closed at once, not at the
    // first change: the document may hold a key. Only a regular file the application could read is its own
    // to change, and only when its mode is not right already: a change of mode is a change of the file's
    // stamp, which would have it read again.
    if (m_readFailure.isEmpty() && m_stamp.exists && (m_stamp.mode & 07777) != 0600 &&
        QFile::setPermissions(m_filePath, kUserOnly)) {
        FileStamp changed = stampOfFile();
        FileStamp expected = m_stamp;
        expected.changedNanoseconds = changed.changedNanoseconds;
        expected.mode = changed.mode;
        // The same version with its new mode; anything else is read again when next asked for.
        if (changed == expected)
            m_stamp = changed;
    }
}

QString SettingsStateStorage::filePath() const
{
    return m_filePath;
}

SettingsStateStorage::FileStamp SettingsStateStorage::stampOfFile() const
{
    const QByteArray path = QFile::encodeName(m_filePath);
    struct stat info;
    if (::stat(path.constData(), &info) != 0) {
        // Something is there (a dangling link, a loop, a folder the user may not enter) that cannot be
        // followed: not the absence of a file.
        const bool absent = errno == ENOENT && ::lstat(path.constData(), &info) != 0;
        FileStamp stamp;
        stamp.exists = !absent;
        return stamp;
    }
    return {true,
            quint64(info.st_dev),
            quint64(info.st_ino),
            qint64(info.st_size),
            nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim),
            uint(info.st_mode)};
}

void SettingsStateStorage::refresh() const
{
    const FileStamp stamp = stampOfFile();
    if (stamp == m_stamp)
        return;
    m_stamp = stamp;
    m_values.clear();
    m_notes = {};
    m_unheldKeys.clear();
    if (!stamp.exists)
        return;

    // The failure stays for the life of the storage: writing after it would replace a file nobody read.
    if (!S_ISREG(stamp.mode)) {
        m_readFailure = m_filePath + u" is not a regular file that can be read"_s;
        return;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_readFailure = m_filePath + u" cannot be read: "_s + file.errorString();
        return;
    }
    SettingsFileFormat::readEntries(file.readAll(), m_values, &m_notes);
    if (file.error() != QFileDevice::NoError) {
        m_values.clear();
        m_notes = {};
        m_readFailure = m_filePath + u" cannot be read: "_s + file.errorString();
    }
}

QString SettingsStateStorage::readFailure() const
{
    refresh();
    return m_readFailure;
}

std::optional<QByteArray> SettingsStateStorage::value(const QString &key) const
{
    refresh();
    if (m_unheldKeys.contains(key)) {
        m_stamp = {};
        refresh();
    }
    if (!m_readFailure.isEmpty())
        return std::nullopt;
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd() || !found->isValid())
        return std::nullopt;
    if (const auto foreign = m_notes.foreignTexts.constFind(key); foreign != m_notes.foreignTexts.constEnd())
        return *foreign;
    if (found->typeId() == QMetaType::QByteArray)
        return found->toByteArray();
    return found->toString().toUtf8();
}

StateStorage::ValueForm SettingsStateStorage::valueForm(const QString &key) const
{
    refresh();
    if (m_notes.repeatedKeys.contains(key))
        return ValueForm::repeated;
    if (m_notes.foreignTexts.contains(key))
        return ValueForm::foreign;
    return ValueForm::own;
}

bool SettingsStateStorage::rewrite(const QString &key, const std::function<bool(QIODevice &)> &writeFile)
{
    const QString directory = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(directory))
        return false;
    QLockFile lock(m_filePath + u".lock"_s);
    if (!lockWithin(lock, kLockWaitMilliseconds))
        return false;

    // Another process may have written since: its values stay.
    refresh();
    if (!m_readFailure.isEmpty())
        return false;

    // The new file is the user's alone from its first byte, whatever the umask says.
    QSaveFile file(m_filePath);
    // Unbuffered: the writers hand over large pieces, which a buffer would only cut up and copy.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !file.setPermissions(kUserOnly) ||
        !writeFile(file) || !file.commit()) {
        return false;
    }
    m_notes.foreignTexts.remove(key);
    // The writer gives every key once.
    m_notes.repeatedKeys.clear();
    m_stamp = stampOfFile();
    return true;
}

bool SettingsStateStorage::setValue(const QString &key, const QByteArray &value)
{
    const bool written = rewrite(key, [&](QIODevice &file) {
        QSettings::SettingsMap values = m_values;
        values.insert(key, value);
        return SettingsFileFormat::write(file, values);
    });
    if (written) {
        m_values.insert(key, value);
        m_unheldKeys.remove(key);
    }
    return written;
}

bool SettingsStateStorage::setValueFrom(const QString &key, const ValueWriter &write)
{
    // The value held from the last read is not needed for writing: let it go before the new one is made.
    if (m_values.contains(key)) {
        m_values.remove(key);
        m_unheldKeys.insert(key);
    }
    const bool written = rewrite(key, [&](QIODevice &file) {
        m_values.remove(key);
        return SettingsFileFormat::writeStreamed(file, m_values, key, write);
    });
    if (written)
        m_unheldKeys.insert(key);
    return written;
}

bool SettingsStateStorage::boolValue(const QString &key, bool defaultValue) const
{
    refresh();
    const auto found = m_values.constFind(key);
    return found == m_values.constEnd() ? defaultValue : found->toBool();
}

QString SettingsStateStorage::setAside(const QString &key, const QByteArray &bytes, const QDateTime &when)
{
    refresh();
    const bool wholeFile = m_notes.repeatedKeys.contains(key);
    const QByteArray copied = m_notes.foreignTexts.value(key, bytes);
    if (!wholeFile && copied.isEmpty())
        return QString();
    const QString directory = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(directory))
        return QString();
    const QString stem = directory + u'/' + key + (wholeFile ? u".repeated-"_s : u".unreadable-"_s) +
                         when.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
    const QString suffix = wholeFile ? u".conf"_s : u".json"_s;
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString path = stem + (attempt == 1 ? QString() : u'-' + QString::number(attempt)) + suffix;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kUserOnly)) {
            if (file.exists())
                continue;
            return QString();
        }
        bool kept = false;
        if (wholeFile) {
            QFile source(m_filePath);
            kept = source.open(QIODevice::ReadOnly);
            char buffer[64 * 1024];
            qint64 total = 0;
            for (qint64 count; kept && (count = source.read(buffer, sizeof buffer)) > 0; total += count)
                kept = file.write(buffer, count) == count;
            kept = kept && source.error() == QFileDevice::NoError && total > 0;
        } else {
            kept = file.write(copied) == copied.size();
        }
        if (!kept || !file.flush()) {
            file.close();
            file.remove();
            return QString();
        }
        file.close();
        return path;
    }
    return QString();
}

QStringList SettingsStateStorage::removeLeftovers()
{
    const QFileInfo settings(m_filePath);
    const QString prefix = settings.fileName();
    const QDir directory = settings.dir();
    // QSaveFile's name for its copy: the file's name, a dot and six letters or digits. Matched by hand: a
    // name filter or a regular expression would bring in the regex engine at every start for a folder that
    // is nearly always clean.
    const auto isLeftover = [&prefix](QStringView name) {
        if (name.size() != prefix.size() + 7 || !name.startsWith(prefix) || name.at(prefix.size()) != u'.')
            return false;
        return std::all_of(name.cbegin() + prefix.size() + 1, name.cend(),
                           [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
    };
    const auto leftovers = [&] {
        QStringList names = directory.entryList(QDir::Files | QDir::Hidden);
        names.removeIf([&](const QString &name) { return !isLeftover(name); });
        return names;
    };
    // The lock is taken only when there is something to remove.
    if (leftovers().isEmpty())
        return {};
    QLockFile lock(m_filePath + u".lock"_s);
    if (!lockWithin(lock, kLockWaitMilliseconds))
        return {};
    QStringList removed;
    for (const QString &name : leftovers()) {
        const QString path = directory.filePath(name);
        struct stat info;
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        if (QFile::remove(path))
            removed.append(path);
    }
    return removed;
}
