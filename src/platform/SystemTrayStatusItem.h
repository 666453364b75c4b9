#pragma once

#include "StatusTrayItem.h"

class QSystemTrayIcon;

// The item through QSystemTrayIcon: on X11 an icon embedded in the tray (XEmbed). Such trays show no text,
// so the label is dropped; the tooltip carries the same words. The tray pops the menu up itself on a right
// click.
class SystemTrayStatusItem : public StatusTrayItem
{
    Q_OBJECT

public:
    explicit SystemTrayStatusItem(QObject *parent = nullptr);

    void setMenu(QMenu *menu) override;
    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &toolTip) override;
    void setLabel(const QString &label, const QString &guide) override;
    void show() override;
    void hide() override;
    QRect geometry() const override;

    QSystemTrayIcon *trayIcon() const { return m_icon; }

private:
    QSystemTrayIcon *m_icon = nullptr;
};
