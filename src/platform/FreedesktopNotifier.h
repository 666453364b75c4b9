#pragma once

#include "Notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QDBusPendingCall;

// Posts notifications through the desktop's org.freedesktop.Notifications service. Every call is
// asynchronous, so a slow or missing service never blocks the caller; the outcomes arrive as signals.
//
// The service gives no permission to ask for: the permission request asks for its capabilities instead,
// which also tells whether bodies are parsed as markup. Notifications go out one at a time, so that a
// second notification of a kind always carries the id the service gave the first and replaces it.
class FreedesktopNotifier final : public QObject, public Notifier
{
    Q_OBJECT

public:
    explicit FreedesktopNotifier(const QDBusConnection &connection, QObject *parent = nullptr);

    void requestPermissionIfNeeded() override;
    void notify(const QString &title, const QString &body, const QString &identifier) override;

Q_SIGNALS:
    // The answer to the permission request (once per notifier).
    void permissionGranted();
    void permissionFailed(const QString &description);
    // The answer to one notification.
    void posted(const QString &title);
    void postFailed(const QString &description);

private:
    struct Outgoing
    {
        QString title;
        QString body;
        QString identifier;
    };

    // Calls `handler` with the finished call once the service has answered (or the call failed).
    void whenFinished(const QDBusPendingCall &call,
                      const std::function<void(const QDBusPendingCall &)> &handler);
    void queryCapabilities(bool isPermissionRequest);
    void sendNext();
    void forgetServer();

    QDBusConnection m_connection;
    bool m_didRequest = false;
    bool m_queryPending = false;
    // Set when the last capability query failed, so that the next notification goes out (and reports the
    // failure) instead of asking again.
    bool m_lastQueryFailed = false;
    bool m_sending = false;
    // Unknown until the service has answered; a body is escaped while it is unknown.
    std::optional<QStringList> m_capabilities;
    QList<Outgoing> m_outbox;
    // The service's id of the newest notification of each kind.
    QHash<QString, uint> m_replaceIds;
};
