/*
 * Forwards the status item's calls to one QSystemTrayIcon, a child of this object and so deleted
 * with it, and turns its clicks into activated().
 */
#include "SystemTrayStatusItem.h"

#include <QSystemTrayIcon>

SystemTrayStatusItem::SystemTrayStatusItem(QObject *parent)
    : StatusTrayItem(parent)
    , m_icon(new QSystemTrayIcon(this))
{
    // Every reason but Context counts as activation, a double or middle click included.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The tray opens the context menu itself.
        if (reason != QSystemTrayIcon::Context)
            Q_EMIT activated();
    });
}

void SystemTrayStatusItem::setMenu(QMenu *menu)
{
    m_icon->setContextMenu(menu);
}

void SystemTrayStatusItem::setIcon(const QIcon &icon)
{
    m_icon->setIcon(icon);
}

void SystemTrayStatusItem::setToolTip(const QString &toolTip)
{
    // An unchanged text stops here, so repeated updates do not reach the tray.
    if (m_icon->toolTip() != toolTip)
        m_icon->setToolTip(toolTip);
}

void SystemTrayStatusItem::setLabel(const QString &, const QString &) {}

void SystemTrayStatusItem::show()
{
    m_icon->show();
}

void SystemTrayStatusItem::hide()
{
    m_icon->hide();
}

QRect SystemTrayStatusItem::geometry() const
{
    return m_icon->geometry();
}
