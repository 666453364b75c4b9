/*
 * Publishes a tray item on the session bus and keeps it registered with whatever watcher is there.
 * The constructor exports the object and its service name, then registers, and does so again
 * whenever the watcher's name gets a new owner; if the export fails, it stops and the item stays
 * unregistered. The setters store what a host will read and emit a change signal, which the
 * adaptor passes on to the bus. Calls from the host come back through the adaptor and leave as
 * signals.
 */
#include "StatusNotifierItem.h"

#include "DBusMenuExporter.h"
#include "LogSink.h"
#include "StatusNotifierItemAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

using namespace Qt::StringLiterals;

StatusNotifierItem::StatusNotifierItem(const QDBusConnection &connection, LogSink &log, QObject *parent)
    : StatusTrayItem(parent)
    , m_connection(connection)
    , m_log(log)
{
    registerDBusTrayTypes();
    // The name hosts expect of an item, unique to this process.
    m_serviceName = u"org.kde.StatusNotifierItem-%1-1"_s.arg(QCoreApplication::applicationPid());
    m_menu = new DBusMenuExporter(m_connection, QString::fromLatin1(menuPath), this);
    // The adaptor becomes a child of the item, which is where ExportAdaptors looks for it, so it
    // must exist before registerObject and needs no pointer here.
    new StatusNotifierItemAdaptor(this);
    // The object is registered before the name, so whoever sees the name appear finds the item
    // behind it. The first step that fails skips the rest.
    m_exported =
        m_connection.isConnected() &&
        m_connection.registerObject(QString::fromLatin1(itemPath), this, QDBusConnection::ExportAdaptors) &&
        m_connection.registerService(m_serviceName);
    if (!m_exported)
        return;

    m_watcher = new QDBusServiceWatcher(QString::fromLatin1(watcherService), m_connection,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // A watcher that starts again forgets its items: register anew with the new one.
                setRegistered(false);
                // An empty new owner means the watcher has left the bus. There is nobody to
                // register with until the next change of owner.
                if (!newOwner.isEmpty())
                    registerWithWatcher();
            });
    registerWithWatcher();
}

StatusNotifierItem::~StatusNotifierItem()
{
    if (!m_exported)
        return;
    // This runs before the children are deleted, so the adaptor and the menu still exist while the
    // item is taken off the bus.
    m_connection.unregisterService(m_serviceName);
    m_connection.unregisterObject(QString::fromLatin1(itemPath));
}

void StatusNotifierItem::registerWithWatcher()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), u"/StatusNotifierWatcher"_s,
                                       QString::fromLatin1(watcherService), u"RegisterStatusNotifierItem"_s);
    call << m_serviceName;
    // The answer comes through the event loop, so isRegistered is still false when the constructor
    // returns.
    auto *pending = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<> reply = *finished;
        if (reply.isError()) {
            // No watcher is the usual case on desktops with an embedded tray; only a refusal is news.
            if (reply.error().type() != QDBusError::ServiceUnknown)
                m_log.write(LogSink::Level::error, u"ui"_s,
                            u"status item not registered: "_s + reply.error().message());
            setRegistered(false);
        } else {
            setRegistered(true);
        }
        // Emitted after setRegistered, so a receiver that asks isRegistered sees the state this
        // answer led to.
        Q_EMIT registrationAnswered();
    });
}

void StatusNotifierItem::setRegistered(bool registered)
{
    // Repeated answers with the same result emit nothing; registeredChanged marks real changes
    // only.
    if (m_registered == registered)
        return;
    m_registered = registered;
    Q_EMIT registeredChanged(registered);
}

void StatusNotifierItem::setMenu(QMenu *menu)
{
    m_menu->setMenu(menu);
}

void StatusNotifierItem::setIcon(const QIcon &icon)
{
    // The icon is converted once here, and hosts read the stored images. There is no comparison
    // with the old icon, so each call emits the signal.
    m_iconPixmaps = dbusImagesOf(icon);
    Q_EMIT iconChanged();
}

void StatusNotifierItem::setToolTip(const QString &toolTip)
{
    if (m_toolTip == toolTip)
        return;
    m_toolTip = toolTip;
    Q_EMIT toolTipChanged();
}

DBusToolTip StatusNotifierItem::toolTip() const
{
    // The first line is the title; hosts may read the description as markup, so the rest is escaped.
    DBusToolTip toolTip;
    // "Mail\nA < B" gives the title "Mail" and the description "A &lt; B". Without a newline the
    // whole text is the title and the description stays unset. Further newlines remain in the
    // description.
    const qsizetype newline = m_toolTip.indexOf(u'\n');
    toolTip.title = newline < 0 ? m_toolTip : m_toolTip.left(newline);
    if (newline >= 0)
        toolTip.description = m_toolTip.mid(newline + 1).toHtmlEscaped();
    return toolTip;
}

void StatusNotifierItem::setLabel(const QString &label, const QString &guide)
{
    // Both are compared, since a new guide with the same label still has to reach the host.
    if (m_label == label && m_labelGuide == guide)
        return;
    m_label = label;
    m_labelGuide = guide;
    Q_EMIT labelChanged(m_label, m_labelGuide);
}

// Nothing is left to do, as the constructor already exports the item and registers it.
void StatusNotifierItem::show() {}

// The position is dropped because activated carries none, unlike contextMenuRequested.
void StatusNotifierItem::activate(const QPoint &)
{
    Q_EMIT activated();
}

void StatusNotifierItem::contextMenu(const QPoint &position)
{
    Q_EMIT contextMenuRequested(position);
}
