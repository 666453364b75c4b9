/*
 * Keeps the desktop's colour scheme current. The constructor subscribes to the portal's change
 * signal and then asks for the present value without waiting. Both answers pass through
 * fromPortalValue() and end in setScheme(), which emits schemeChanged() only for a real change.
 */
#include "PortalColorSchemeMonitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.Settings"_s;
const QString kNamespace = u"org.freedesktop.appearance"_s;
const QString kKey = u"color-scheme"_s;

} // namespace

PortalColorSchemeMonitor::PortalColorSchemeMonitor(const QDBusConnection &connection, QObject *parent)
    : ColorSchemeMonitor(parent)
{
    if (!connection.isConnected())
        return;
    // The slot's QDBusVariant must be a known type before the first connection of the process looks it up.
    qRegisterMetaType<QDBusVariant>();
    // connect() is not const, so it is called on a copy, which shares the same underlying
    // connection. Subscribing before the read means a change in between is not missed.
    QDBusConnection(connection)
        .connect(kService, kPath, kInterface, u"SettingChanged"_s, this,
                 SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Read"_s);
    read << kNamespace << kKey;
    // As a child of the monitor the watcher goes with it, so no answer arrives after destruction.
    auto *pending = new QDBusPendingCallWatcher(connection.asyncCall(read), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // An error reply leaves the scheme as it was.
        if (!reply.isError())
            setScheme(fromPortalValue(reply.value().variant()));
    });
}

ColorSchemeMonitor::Scheme PortalColorSchemeMonitor::fromPortalValue(const QVariant &value)
{
    QVariant inner = value;
    // Unwraps as many layers as there are: a variant holding a variant holding 1 ends as 1, which
    // is dark.
    while (inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    bool ok = false;
    const uint number = inner.toUInt(&ok);
    // A value that is no number counts as unknown, as do 0 and numbers above 2.
    if (!ok)
        return Scheme::unknown;
    switch (number) {
    case 1:
        return Scheme::dark;
    case 2:
        return Scheme::light;
    default:
        return Scheme::unknown;
    }
}

void PortalColorSchemeMonitor::settingChanged(const QString &nameSpace, const QString &key,
                                              const QDBusVariant &value)
{
    // The signal reports other settings as well, so both names must match.
    if (nameSpace == kNamespace && key == kKey)
        setScheme(fromPortalValue(value.variant()));
}

void PortalColorSchemeMonitor::setScheme(Scheme scheme)
{
    if (m_scheme == scheme)
        return;
    m_scheme = scheme;
    Q_EMIT schemeChanged();
}
