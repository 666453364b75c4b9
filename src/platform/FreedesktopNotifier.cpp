#include "FreedesktopNotifier.h"

#include "PlatformInfo.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
const QString interface = u"org.freedesktop.Notifications"_s;

} // namespace

FreedesktopNotifier::FreedesktopNotifier(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    // Ids and capabilities belong to one running service: a restarted or replaced one hands out its own ids,
    // and an old id could then replace another application's notification.
    auto *watcher =
        new QDBusServiceWatcher(service, m_connection, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &FreedesktopNotifier::forgetServer);
}

void FreedesktopNotifier::requestPermissionIfNeeded()
{
    if (m_didRequest)
        return;
    m_didRequest = true;
    queryCapabilities(true);
}

void FreedesktopNotifier::notify(const QString &title, const QString &body, const QString &identifier)
{
    requestPermissionIfNeeded();
    m_outbox.append({title, body, identifier});
    sendNext();
}

void FreedesktopNotifier::whenFinished(const QDBusPendingCall &call,
                                       const std::function<void(const QDBusPendingCall &)> &handler)
{
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [handler](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        handler(*finished);
    });
    // Without a bus the call never starts and its watcher would wait for ever; it fails on the next turn of
    // the event loop instead, as any other failed call does.
    if (!m_connection.isConnected()) {
        QMetaObject::invokeMethod(
            watcher, [watcher] { Q_EMIT watcher->finished(watcher); }, Qt::QueuedConnection);
    }
}

void FreedesktopNotifier::queryCapabilities(bool isPermissionRequest)
{
    m_queryPending = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"GetCapabilities"_s);
    whenFinished(m_connection.asyncCall(call), [this, isPermissionRequest](const QDBusPendingCall &finished) {
        const QDBusPendingReply<QStringList> reply = finished;
        m_queryPending = false;
        m_lastQueryFailed = reply.isError();
        if (reply.isError()) {
            m_capabilities.reset();
            if (isPermissionRequest)
                Q_EMIT permissionFailed(reply.error().message());
        } else {
            m_capabilities = reply.value();
            if (isPermissionRequest)
                Q_EMIT permissionGranted();
        }
        sendNext();
    });
}

void FreedesktopNotifier::sendNext()
{
    if (m_sending || m_queryPending || m_outbox.isEmpty())
        return;
    if (!m_capabilities && !m_lastQueryFailed) {
        queryCapabilities(false);
        return;
    }

    const Outgoing next = m_outbox.takeFirst();
    const bool parsesMarkup = !m_capabilities || m_capabilities->contains(u"body-markup"_s);
    QVariantMap hints;
    // The sound theme's event for a new message: what the desktop plays for a notification by default.
    hints.insert(u"sound-name"_s, u"message-new-instant"_s);
    hints.insert(u"desktop-entry"_s, PlatformInfo::applicationId());

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"Notify"_s);
    call << PlatformInfo::applicationName() << m_replaceIds.value(next.identifier, 0u) << QString()
         << next.title << (parsesMarkup ? next.body.toHtmlEscaped() : next.body) << QStringList() << hints
         << -1;

    m_sending = true;
    whenFinished(m_connection.asyncCall(call), [this, next](const QDBusPendingCall &finished) {
        const QDBusPendingReply<uint> reply = finished;
        m_sending = false;
        // After a failure, ask the service afresh before the next notification.
        m_lastQueryFailed = false;
        if (reply.isError()) {
            Q_EMIT postFailed(reply.error().message());
        } else {
            m_replaceIds.insert(next.identifier, reply.value());
            Q_EMIT posted(next.title);
        }
        sendNext();
    });
}

void FreedesktopNotifier::forgetServer()
{
    m_capabilities.reset();
    m_replaceIds.clear();
}
