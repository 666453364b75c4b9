#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// org.freedesktop.Notifications on a test's own bus: records every call and answers like a real server
// (new ids from 1 up, a nonzero replaces_id kept), or with an error when told to.
class FakeNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0;
    };

    // Connects to the bus at `address` under its own connection name; register() then takes the name.
    explicit FakeNotificationServer(const QString &address, QObject *parent = nullptr);
    ~FakeNotificationServer() override;

    bool registerService();
    void unregisterService();

    QStringList capabilities = {QStringLiteral("body"), QStringLiteral("sound")};
    // When set, Notify answers with this error message.
    QString notifyError;

    int capabilityCalls = 0;
    QList<Notification> notifications;

public Q_SLOTS:
    QStringList GetCapabilities();
    uint Notify(const QString &app_name, uint replaces_id, const QString &app_icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints,
                int expire_timeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString &vendor, QString &version, QString &spec_version);

private:
    QString m_connectionName;
    QDBusConnection m_connection;
    uint m_nextId = 1;
};
