#pragma once

#include "StateStorage.h"

#include <QHash>
#include <QSettings>

// StateStorage on the application's settings file ($XDG_CONFIG_HOME/Kestrane/Kestrane.conf), in the INI form
// QSettings reads. The file is readable by the user only, replaced atomically on every write and re-read
// when someone else changed it; set-aside copies go next to it.
//
// Writers take the lock file QSettings uses (Kestrane.conf.lock), but never wait long for it: the writes
// come from the GUI thread, and a lock that stays taken (a directory of that name, a fresh lock of another
// host) would freeze the application. A write that cannot have the lock in time fails.
class SettingsStateStorage : public StateStorage
{
    Q_OBJECT

public:
    static constexpr int kLockWaitMilliseconds = 4;

    // The default file is the application's; tests and tools may name another.
    explicit SettingsStateStorage(QObject *parent = nullptr);
    explicit SettingsStateStorage(const QString &filePath, QObject *parent = nullptr);

    QString filePath() const;

    std::optional<QByteArray> value(const QString &key) const override;
    bool setValue(const QString &key, const QByteArray &value) override;
    bool boolValue(const QString &key, bool defaultValue) const override;
    QString setAside(const QString &key, const QByteArray &bytes, const QDateTime &when) override;
    QString readFailure() const override;

private:
    // What identifies one version of the file: a write by anyone replaces the file or changes these.
    struct FileStamp
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNanoseconds = 0;
        qint64 changedNanoseconds = 0;

        bool operator==(const FileStamp &) const = default;
    };

    FileStamp stampOfFile() const;
    // Reads the file again when it is not the version last read or written.
    void refresh() const;

    QString m_filePath;
    mutable QString m_readFailure;
    mutable FileStamp m_stamp;
    mutable QSettings::SettingsMap m_values;
    mutable QHash<QString, QByteArray> m_foreignTexts;
};
