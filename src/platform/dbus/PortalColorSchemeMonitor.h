#pragma once

#include "ColorSchemeMonitor.h"

#include <QDBusConnection>
#include <QDBusVariant>

// The colour scheme from the desktop portal's Settings interface (org.freedesktop.appearance color-scheme:
// 1 prefers dark, 2 prefers light, 0 no preference), read once without blocking and followed through the
// portal's SettingChanged signal. Without a portal it stays unknown.
class PortalColorSchemeMonitor final : public ColorSchemeMonitor
{
    Q_OBJECT

public:
    explicit PortalColorSchemeMonitor(const QDBusConnection &connection, QObject *parent = nullptr);

    Scheme scheme() const override { return m_scheme; }

    // The portal's value, possibly wrapped in a variant as the first version of Read() returns it.
    static Scheme fromPortalValue(const QVariant &value);

private Q_SLOTS:
    void settingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void setScheme(Scheme scheme);

    Scheme m_scheme = Scheme::unknown;
};
