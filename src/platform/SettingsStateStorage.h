#pragma once

#include "StateStorage.h"

#include <QSettings>

// StateStorage on the application's settings file ($XDG_CONFIG_HOME/Kestrane/Kestrane.conf). The file is
// readable by the user only and is synced after every write; set-aside copies go next to it.
class SettingsStateStorage : public StateStorage
{
    Q_OBJECT

public:
    // The default file is the application's; tests and tools may name another.
    explicit SettingsStateStorage(QObject *parent = nullptr);
    explicit SettingsStateStorage(const QString &filePath, QObject *parent = nullptr);

    QString filePath() const;

    std::optional<QByteArray> value(const QString &key) const override;
    bool setValue(const QString &key, const QByteArray &value) override;
    bool boolValue(const QString &key, bool defaultValue) const override;
    QString setAside(const QString &key, const QByteArray &bytes, const QDateTime &when) override;

private:
    void restrictFileToUser() const;

    mutable QSettings m_settings;
};
