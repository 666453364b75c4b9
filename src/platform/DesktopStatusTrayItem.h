#pragma once

#include "StatusTrayItem.h"

#include <QDBusConnection>
#include <QIcon>
#include <QPointer>
#include <functional>

class LogSink;
class StatusNotifierItem;

// The item in whichever form the desktop takes now: a StatusNotifierItem while a host on the session bus
// shows it, else the embedded tray icon, never both, so a desktop that offers both protocols shows one icon.
// The embedded icon is made the first time no host shows the item, and kept hidden while one does.
class DesktopStatusTrayItem : public StatusTrayItem
{
    Q_OBJECT

public:
    // Makes the embedded form, owned by the given parent.
    using EmbeddedFactory = std::function<StatusTrayItem *(QObject *parent)>;

    DesktopStatusTrayItem(const QDBusConnection &connection, LogSink &log, EmbeddedFactory makeEmbedded,
                          QObject *parent = nullptr);

    void setMenu(QMenu *menu) override;
    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &toolTip) override;
    void setLabel(const QString &label, const QString &guide) override;
    void show() override;
    void hide() override;
    QRect geometry() const override;

    bool usesStatusNotifier() const;

private:
    void follow();

    LogSink &m_log;
    StatusNotifierItem *m_notifier = nullptr;
    EmbeddedFactory m_makeEmbedded;
    StatusTrayItem *m_embedded = nullptr;
    QPointer<QMenu> m_menu;
    QIcon m_icon;
    QString m_toolTip;
    QString m_label;
    QString m_guide;
    bool m_shown = false;
    int m_announced = -1;
};
