#include "SettingsStateStorage.h"

#include "PlatformInfo.h"
#include "SettingsFileFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr QFileDevice::Permissions kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates an empty file readable by the user only; false when it exists already or cannot be made.
bool createUserOnlyFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kUserOnly);
}

} // namespace

SettingsStateStorage::SettingsStateStorage(QObject *parent)
    : SettingsStateStorage(PlatformInfo::configDirectory() + u"/Kestrane.conf"_s, parent)
{}

SettingsStateStorage::SettingsStateStorage(const QString &filePath, QObject *parent)
    : StateStorage(parent)
    , m_settings(filePath, SettingsFileFormat::format())
{}

QString SettingsStateStorage::filePath() const
{
    return m_settings.fileName();
}

std::optional<QByteArray> SettingsStateStorage::value(const QString &key) const
{
    const QVariant stored = m_settings.value(key);
    if (!stored.isValid())
        return std::nullopt;
    if (stored.typeId() == QMetaType::QByteArray)
        return stored.toByteArray();
    if (stored.typeId() == QMetaType::QString)
        return stored.toString().toUtf8();
    // Some other value under the key (a hand edit): no document the caller could decode.
    return QByteArray();
}

bool SettingsStateStorage::setValue(const QString &key, const QByteArray &value)
{
    // The document may hold a key from an older version: the file must never be readable by others, not
    // even for the moment between its creation and the first change of its mode.
    const QString path = m_settings.fileName();
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        createUserOnlyFile(path);
    }
    m_settings.setValue(key, value);
    m_settings.sync();
    restrictFileToUser();
    return m_settings.status() == QSettings::NoError;
}

bool SettingsStateStorage::boolValue(const QString &key, bool defaultValue) const
{
    m_settings.sync();
    return m_settings.value(key, defaultValue).toBool();
}

QString SettingsStateStorage::setAside(const QString &key, const QByteArray &bytes, const QDateTime &when)
{
    const QString directory = QFileInfo(m_settings.fileName()).absolutePath();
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
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            file.close();
            file.remove();
            return QString();
        }
        file.close();
        return path;
    }
    return QString();
}

void SettingsStateStorage::restrictFileToUser() const
{
    const QString path = m_settings.fileName();
    if (QFile::exists(path) && QFile::permissions(path) != kUserOnly)
        QFile::setPermissions(path, kUserOnly);
}
