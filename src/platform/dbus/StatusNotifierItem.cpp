#include "StatusNotifierItem.h"

#include "DBusMenuExporter.h"
#include "LogSink.h"
#include "StatusNotifierItemAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <algorithm>
#include <iterator>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString busService = u"org.freedesktop.DBus"_s;
const QString busPath = u"/org/freedesktop/DBus"_s;
const QString hostPrefix = u"org.kde.StatusNotifierHost-"_s;
const QString kdedNames[] = {u"org.kde.kded5"_s, u"org.kde.kded6"_s};

} // namespace

StatusNotifierItem::StatusNotifierItem(const QDBusConnection &connection, LogSink &log, QObject *parent)
    : StatusTrayItem(parent)
    , m_connection(connection)
    , m_log(log)
{
    registerDBusTrayTypes();
    // The name hosts expect of an item, unique to this process.
    m_serviceName = u"org.kde.StatusNotifierItem-%1-1"_s.arg(QCoreApplication::applicationPid());
    m_menu = new DBusMenuExporter(m_connection, QString::fromLatin1(menuPath), this);
    new StatusNotifierItemAdaptor(this);
    m_exported =
        m_connection.isConnected() &&
        m_connection.registerObject(QString::fromLatin1(itemPath), this, QDBusConnection::ExportAdaptors);
    if (!m_exported)
        return;

    const QString watcher = QString::fromLatin1(watcherService);
    m_connection.connect(busService, busPath, busService, u"NameOwnerChanged"_s, this,
                         SLOT(nameOwnerChanged(QString, QString, QString)));
    for (const QString &signal : {u"StatusNotifierHostRegistered"_s, u"StatusNotifierHostUnregistered"_s})
        m_connection.connect(watcher, u"/StatusNotifierWatcher"_s, watcher, signal, this,
                             SLOT(readWatcher()));
    survey();
}

StatusNotifierItem::~StatusNotifierItem()
{
    if (!m_exported)
        return;
    withdraw();
    m_connection.unregisterObject(QString::fromLatin1(itemPath));
}

bool StatusNotifierItem::followed(const QString &name)
{
    return name == QLatin1StringView(watcherService) || name.startsWith(hostPrefix) ||
           std::find(std::begin(kdedNames), std::end(kdedNames), name) != std::end(kdedNames);
}

void StatusNotifierItem::survey()
{
    // The names on the bus, then the owner of each that decides; every call answers asynchronously.
    auto *names = new QDBusPendingCallWatcher(m_connection.asyncCall(QDBusMessage::createMethodCall(
                                                  busService, busPath, busService, u"ListNames"_s)),
                                              this);
    connect(names, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QStringList> reply = *finished;
        QStringList wanted;
        if (!reply.isError()) {
            for (const QString &name : reply.value()) {
                if (followed(name))
                    wanted.append(name);
            }
        }
        auto outstanding = std::make_shared<qsizetype>(wanted.size());
        const auto done = [this] {
            m_surveyed = true;
            if (m_owners.value(QString::fromLatin1(watcherService)).isEmpty())
                decide();
            else
                readWatcher();
        };
        if (wanted.isEmpty())
            return done();
        for (const QString &name : std::as_const(wanted)) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(busService, busPath, busService, u"GetNameOwner"_s);
            call << name;
            auto *owner = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
            connect(owner, &QDBusPendingCallWatcher::finished, this,
                    [this, name, outstanding, done](QDBusPendingCallWatcher *answered) {
                        answered->deleteLater();
                        const QDBusPendingReply<QString> ownerReply = *answered;
                        // A change that came first already holds the newer owner.
                        if (!ownerReply.isError() && !m_owners.contains(name))
                            m_owners.insert(name, ownerReply.value());
                        if (--*outstanding == 0)
                            done();
                    });
        }
    });
}

void StatusNotifierItem::nameOwnerChanged(const QString &name, const QString &, const QString &newOwner)
{
    if (!followed(name))
        return;
    if (newOwner.isEmpty())
        m_owners.insert(name, QString());
    else
        m_owners.insert(name, newOwner);
    if (!m_surveyed)
        return;
    if (name == QLatin1StringView(watcherService)) {
        // A watcher that starts again forgets its items: the item is offered anew to the new one.
        ++m_watcherGeneration;
        m_watcherSaysHost = false;
        m_offered = false;
        setRegistered(false);
        if (!newOwner.isEmpty())
            return readWatcher();
    }
    decide();
}

void StatusNotifierItem::readWatcher()
{
    const QString watcher = QString::fromLatin1(watcherService);
    QDBusMessage call = QDBusMessage::createMethodCall(watcher, u"/StatusNotifierWatcher"_s,
                                                       u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    call << watcher << u"IsStatusNotifierHostRegistered"_s;
    askWatcher(call, [this](const QDBusPendingCall &answer) {
        const QDBusPendingReply<QDBusVariant> reply = answer;
        m_watcherSaysHost = !reply.isError() && reply.value().variant().toBool();
        decide();
    });
}

void StatusNotifierItem::askWatcher(const QDBusMessage &call,
                                    const std::function<void(const QDBusPendingCall &)> &answered)
{
    auto *pending = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, answered, generation = m_watcherGeneration](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                if (generation == m_watcherGeneration)
                    answered(*finished);
            });
}

void StatusNotifierItem::decide()
{
    if (!m_surveyed)
        return;
    // kded's watcher says it has a host whether or not anything shows items (it is loaded under i3bar as
    // well as under Plasma), so with it a host counts only while one holds a org.kde.StatusNotifierHost-
    // name, as Plasma's does. Other watchers (GNOME Shell's, xfce4-panel's) are hosts themselves.
    const QString watcher = m_owners.value(QString::fromLatin1(watcherService));
    bool watcherIsKded = false;
    for (const QString &kded : kdedNames)
        watcherIsKded = watcherIsKded || (!watcher.isEmpty() && m_owners.value(kded) == watcher);
    bool hostNames = false;
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it)
        hostNames = hostNames || (it.key().startsWith(hostPrefix) && !it.value().isEmpty());
    if (!watcher.isEmpty() && m_watcherSaysHost && (hostNames || !watcherIsKded)) {
        if (!m_offered)
            registerWithWatcher();
        else
            Q_EMIT registrationAnswered();
        return;
    }
    withdraw();
    setRegistered(false);
    Q_EMIT registrationAnswered();
}

void StatusNotifierItem::withdraw()
{
    m_offered = false;
    if (!m_nameHeld)
        return;
    m_nameHeld = false;
    // Watchers drop the items whose names leave the bus; there is no call to unregister.
    m_connection.unregisterService(m_serviceName);
}

void StatusNotifierItem::registerWithWatcher()
{
    if (!m_nameHeld)
        m_nameHeld = m_connection.registerService(m_serviceName);
    m_offered = m_nameHeld;
    if (!m_offered) {
        m_log.write(LogSink::Level::error, u"ui"_s,
                    u"status item not registered: the bus name "_s + m_serviceName + u" is taken"_s);
        setRegistered(false);
        Q_EMIT registrationAnswered();
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), u"/StatusNotifierWatcher"_s,
                                       QString::fromLatin1(watcherService), u"RegisterStatusNotifierItem"_s);
    call << m_serviceName;
    askWatcher(call, [this](const QDBusPendingCall &answer) {
        const QDBusPendingReply<> reply = answer;
        if (reply.isError()) {
            // A watcher that has just gone is the usual case; only a refusal is news.
            if (reply.error().type() != QDBusError::ServiceUnknown)
                m_log.write(LogSink::Level::error, u"ui"_s,
                            u"status item not registered: "_s + reply.error().message());
            setRegistered(false);
        } else {
            setRegistered(m_offered);
        }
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
    // Converted when a host first reads it: without a host nobody does.
    m_icon = icon;
    m_iconPixmaps.reset();
    Q_EMIT iconChanged();
}

DBusImageList StatusNotifierItem::iconPixmaps() const
{
    if (!m_iconPixmaps)
        m_iconPixmaps = dbusImagesOf(m_icon);
    return *m_iconPixmaps;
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
    // All of it as the title, with no description. Hosts agree only on the title, which every one shows as
    // plain text (xfce4-panel escapes it, Plasma sets it as plain text), while they read the description
    // each their own way: xfce4-panel as Pango markup, where an unescaped "&" breaks it, and Plasma as
    // plain text unless its first line looks like HTML, where an escaped "&amp;" shows as typed.
    DBusToolTip toolTip;
    toolTip.title = m_toolTip;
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

// Whether a host shows the item follows the bus, not these.
void StatusNotifierItem::show() {}

void StatusNotifierItem::hide() {}

// The position is dropped because activated carries none, unlike contextMenuRequested.
void StatusNotifierItem::activate(const QPoint &)
{
    Q_EMIT activated();
}

void StatusNotifierItem::contextMenu(const QPoint &position)
{
    Q_EMIT contextMenuRequested(position);
}
