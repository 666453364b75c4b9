#include "SettingsStateStorage.h"

#include "PlatformInfo.h"
#include "SettingsFileFormat.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <cerrno>
#include <sys/stat.h>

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
    // to change.
    if (m_readFailure.isEmpty() && m_stamp.exists && QFile::permissions(m_filePath) != kUserOnly)
        QFile::setPermissions(m_filePath, kUserOnly);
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
            nanoseconds(info.st_ctim)};
}

void SettingsStateStorage::refresh() const
{
    const FileStamp stamp = stampOfFile();
    if (stamp == m_stamp)
        return;
    m_stamp = stamp;
    m_values.clear();
    m_foreignTexts.clear();
    if (!stamp.exists)
        return;

    // The failure stays for the life of the storage: writing after it would replace a file nobody read.
    const QFileInfo info(m_filePath);
    if (!info.exists() || !info.isFile()) {
        m_readFailure = m_filePath + u" is not a regular file that can be read"_s;
        return;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_readFailure = m_filePath + u" cannot be read: "_s + file.errorString();
        return;
    }
    SettingsFileFormat::readEntries(file.readAll(), m_values, &m_foreignTexts);
    if (file.error() != QFileDevice::NoError) {
        m_values.clear();
        m_foreignTexts.clear();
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
    if (!m_readFailure.isEmpty())
        return std::nullopt;
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd() || !found->isValid())
        return std::nullopt;
    if (m_foreignTexts.contains(key))
        return QByteArray();
    if (found->typeId() == QMetaType::QByteArray)
        return found->toByteArray();
    if (found->typeId() == QMetaType::QString)
        return found->toString().toUtf8();
    return QByteArray();
}

bool SettingsStateStorage::setValue(const QString &key, const QByteArray &value)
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
    QSettings::SettingsMap values = m_values;
    values.insert(key, value);
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    SettingsFileFormat::write(content, values);

    // The new file is the user's alone from its first byte, whatever the umask says.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kUserOnly) ||
        file.write(content.data()) != content.data().size() || !file.commit()) {
        return false;
    }
    m_values = std::move(values);
    m_foreignTexts.remove(key);
    m_stamp = stampOfFile();
    return true;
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
    const QByteArray copied = m_foreignTexts.value(key, bytes);
    if (copied.isEmpty())
        return QString();
    const QString directory = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(directory))
        return QString();
    const QString stem =
        directory + u'/' + key + u".unreadable-"_s + when.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString path = stem + (attempt == 1 ? QString() : u'-' + QString::number(attempt)) + u".json"_s;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kUserOnly)) {
            if (file.exists())
                continue;
            return QString();
        }
        if (file.write(copied) != copied.size() || !file.flush()) {
            file.close();
            file.remove();
            return QString();
        }
        file.close();
        return path;
    }
    return QString();
}
