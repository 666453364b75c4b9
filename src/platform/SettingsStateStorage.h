#pragma once

#include "SettingsFileFormat.h"
#include "StateStorage.h"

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
    ValueForm valueForm(const QString &key) const override;
    bool setValue(const QString &key, const QByteArray &value) override;
    // The value is encoded and escaped straight into the new file, which is never held whole in memory;
    // the storage keeps no copy of it either and reads it from the file again when asked for it.
    bool setValueFrom(const QString &key, const ValueWriter &write) override;
    bool boolValue(const QString &key, bool defaultValue) const override;
    QString setAside(const QString &key, const QByteArray &bytes, const QDateTime &when) override;
    QString readFailure() const override;
    // The temporary copies that QSaveFile makes beside the file (Kestrane.conf.XXXXXX), taken only under
    // the lock, so that no write in flight loses its copy.
    QStringList removeLeftovers() override;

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
        uint mode = 0;

        bool operator==(const FileStamp &) const = default;
    };

    FileStamp stampOfFile() const;
    // Reads the file again when it is not the version last read or written.
    void refresh() const;
    // Replaces the file under the lock with what `writeFile` writes, the entry of `key` being new.
    bool rewrite(const QString &key, const std::function<bool(QIODevice &)> &writeFile);
    QString setAsideFile(const QString &path) const;

    QString m_filePath;
    mutable QString m_readFailure;
    mutable FileStamp m_stamp;
    mutable QSettings::SettingsMap m_values;
    mutable SettingsFileFormat::ReadNotes m_notes;
    // Keys whose value went straight into the file and is not held here.
    mutable QSet<QString> m_unheldKeys;
};
