#pragma once

#include "StatusTrayItem.h"
#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QTimer>

// The item as an icon embedded in an X11 tray (the freedesktop system tray protocol over XEmbed), on Qt's
// own connection. It is a window of its own rather than QSystemTrayIcon, which turns itself into a
// StatusNotifierItem whenever a watcher on the bus claims a host, even one that shows nothing (kded's);
// the desktop item decides between the two protocols, this one only embeds. The window takes its parent's
// background, so the icon is blended over whatever the tray draws there. It docks into the tray that is
// there when it is shown and into each tray that starts later; such trays show no text, so the label is
// dropped and the tooltip carries the same words. A right click pops the menu up.
class XEmbedTrayItem : public StatusTrayItem, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit XEmbedTrayItem(const X11Connection &x11, QObject *parent = nullptr);
    ~XEmbedTrayItem() override;

    void setMenu(QMenu *menu) override;
    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &toolTip) override;
    void setLabel(const QString &label, const QString &guide) override;
    void show() override;
    void hide() override;
    QRect geometry() const override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void createWindow();
    void destroyWindow();
    void dock();
    void paint();
    void popUpMenu();

    X11Connection m_x11;
    xcb_window_t m_window = 0;
    uint32_t m_gc = 0;
    xcb_window_t m_manager = 0;
    xcb_atom_t m_selection = 0;
    QSize m_size{22, 22};
    QIcon m_icon;
    QString m_toolTip;
    QPointer<QMenu> m_menu;
    QTimer m_toolTipDelay;
    bool m_shown = false;
    bool m_docked = false;
};
