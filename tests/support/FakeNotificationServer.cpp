/*
 * Plays the notification service by exporting this object's slots over a D-Bus connection of its
 * own. The constructor only connects; clients reach the slots by service name once
 * registerService() has succeeded. Notify() keeps each call in notifications, including those it
 * answers with an error, and the destructor withdraws the registration before closing the
 * connection.
 */
#include "FakeNotificationServer.h"

#include <QDBusError>
#include <QUuid>

using namespace Qt::StringLiterals;

FakeNotificationServer::FakeNotificationServer(const QString &address, QObject *parent)
    : QObject(parent)
    , m_connectionName(u"fake-notifications-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_connection(QDBusConnection::connectToBus(address, m_connectionName))
{}

FakeNotificationServer::~FakeNotificationServer()
{
    unregisterService();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool FakeNotificationServer::registerService()
{
    // The object is exported before the name is claimed, so a client that sees the name appear
    // finds the object behind it. If the export fails, the name is not requested.
    return m_connection.registerObject(u"/org/freedesktop/Notifications"_s, this,
                                       QDBusConnection::ExportAllSlots) &&
           m_connection.registerService(u"org.freedesktop.Notifications"_s);
}

void FakeNotificationServer::unregisterService()
{
    m_connection.unregisterService(u"org.freedesktop.Notifications"_s);
    m_connection.unregisterObject(u"/org/freedesktop/Notifications"_s);
}

QStringList FakeNotificationServer::GetCapabilities()
{
    ++capabilityCalls;
    return capabilities;
}

uint FakeNotificationServer::Notify(const QString &app_name, uint replaces_id, const QString &app_icon,
                                    const QString &summary, const QString &body, const QStringList &,
                                    const QVariantMap &hints, int expire_timeout)
{
    Notification notification{app_name, replaces_id, app_icon, summary, body, hints, expire_timeout, 0};
    if (!notifyError.isEmpty()) {
        // Recorded with id 0, as no id is handed out for a failed call.
        notifications.append(notification);
        sendErrorReply(QDBusError::Failed, notifyError);
        // Not sent to the caller: sendErrorReply() has already replied and turns off the automatic
        // reply.
        return 0;
    }
    // With m_nextId at 1, a new notification gets 1, a replacement of 1 keeps 1 without moving the
    // counter, and the next new one gets 2.
    notification.id = replaces_id != 0 ? replaces_id : m_nextId++;
    notifications.append(notification);
    return notification.id;
}

void FakeNotificationServer::CloseNotification(uint) {}

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &spec_version)
{
    vendor = u"Kestrane tests"_s;
    version = u"1"_s;
    spec_version = u"1.2"_s;
    return u"fake"_s;
}
