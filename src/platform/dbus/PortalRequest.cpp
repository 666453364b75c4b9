/*
 * Sends one portal call and turns its two-stage answer into a single finished() signal. The
 * constructor works out the request's object path, listens there and then sends the call; the
 * method's reply only confirms or corrects that path, while the Response signal carries the
 * result. Both a failed call and a Response end in finish(), where m_done lets only the first
 * through.
 */
#include "PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;

} // namespace

QString PortalRequest::newToken()
{
    return u"kestrane_%1"_s.arg(QRandomGenerator::global()->generate());
}

PortalRequest::PortalRequest(const QDBusConnection &connection, const QString &interface,
                             const QString &method, QVariantList arguments, QVariantMap options,
                             int callTimeoutMs, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    const QString token = newToken();
    // The request's path is the caller's unique name without its colon, dots turned into underscores.
    QString sender = m_connection.baseService();
    // A unique name ":1.42" becomes "1_42", so the path ends in "/request/1_42/" and the token.
    sender.remove(0, 1).replace(u'.', u'_');
    m_path = kPath + u"/request/"_s + sender + u'/' + token;
    qRegisterMetaType<QVariantMap>();
    m_connection.connect(kService, m_path, u"org.freedesktop.portal.Request"_s, u"Response"_s, this,
                         SLOT(response(uint, QVariantMap)));

    options.insert(u"handle_token"_s, token);
    // The options go last, so callers pass only the arguments before them.
    arguments.append(options);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    call.setArguments(arguments);
    auto *pending = new QDBusPendingCallWatcher(m_connection.asyncCall(call, callTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            finish(noReply, {}, reply.error().message());
            return;
        }
        // An older portal may answer on a path of its own choosing.
        const QString path = reply.value().path();
        // If the Response came before this reply, finish() has already dropped the subscription
        // and a new one would serve nothing.
        if (path != m_path && !m_done) {
            m_connection.disconnect(kService, m_path, u"org.freedesktop.portal.Request"_s, u"Response"_s,
                                    this, SLOT(response(uint, QVariantMap)));
            m_path = path;
            m_connection.connect(kService, m_path, u"org.freedesktop.portal.Request"_s, u"Response"_s, this,
                                 SLOT(response(uint, QVariantMap)));
        }
    });
}

void PortalRequest::close()
{
    if (m_done)
        return;
    // m_done stays false here, so a later answer can still reach finish().
    m_connection.call(
        QDBusMessage::createMethodCall(kService, m_path, u"org.freedesktop.portal.Request"_s, u"Close"_s),
        QDBus::NoBlock);
}

void PortalRequest::response(uint code, const QVariantMap &results)
{
    finish(code, results, {});
}

void PortalRequest::finish(uint code, const QVariantMap &results, const QString &error)
{
    if (m_done)
        return;
    // Set before the signal, so a receiver calling close() from its slot sends nothing.
    m_done = true;
    m_connection.disconnect(kService, m_path, u"org.freedesktop.portal.Request"_s, u"Response"_s, this,
                            SLOT(response(uint, QVariantMap)));
    Q_EMIT finished(code, results, error);
    // Deferred, because the object must outlive the emission and the handler it is running in.
    deleteLater();
}
