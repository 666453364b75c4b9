#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

// One call of a desktop portal that answers through an org.freedesktop.portal.Request object: the handle
// token is chosen here, so the answer's path is known, and listened to, before the call goes out. Deletes
// itself after the answer.
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    // 0 is success, 1 the user cancelled, 2 any other end (the portal's codes); `noReply` is ours: the call
    // itself failed and no answer will come.
    static constexpr uint noReply = 3;

    // `options` gets the "handle_token"; the call is sent at once. `callTimeoutMs` bounds the method call
    // itself (the answer comes later, as a signal): it must outlast the portal's own wait for its backend,
    // or the call fails here while the portal is still about to answer.
    PortalRequest(const QDBusConnection &connection, const QString &interface, const QString &method,
                  QVariantList arguments, QVariantMap options, int callTimeoutMs, QObject *parent = nullptr);

    // Asks the portal to drop the request (a dialog it shows for it closes). A portal may answer all the
    // same; the answer still arrives as finished().
    void close();

    // A token for another object of the same call, such as a session.
    static QString newToken();

Q_SIGNALS:
    void finished(uint response, const QVariantMap &results, const QString &error);

private Q_SLOTS:
    void response(uint code, const QVariantMap &results);

private:
    void finish(uint code, const QVariantMap &results, const QString &error);

    QDBusConnection m_connection;
    QString m_path;
    bool m_done = false;
};
