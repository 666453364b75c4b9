#pragma once

#include "StatusTrayItem.h"

#include <QDBusConnection>
#include <QIcon>
#include <QPointer>

class LogSink;
class StatusNotifierItem;
class SystemTrayStatusItem;

// The item in whichever form the desktop takes now: a StatusNotifierItem while a watcher on the session bus
// has it, else the embedded tray icon. The embedded icon is made only once no watcher answers, so Qt never
// turns it into a StatusNotifierItem of its own, and it is kept hidden while a watcher is back.
class DesktopStatusTrayItem : public StatusTrayItem
{
    Q_OBJECT

public:
    DesktopStatusTrayItem(const QDBusConnection &connection, LogSink &log, QObject *parent = nullptr);

    void setMenu(QMenu *menu) override;
    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &toolTip) override;
    void setLabel(const QString &label, const QString &guide) override;
    void show() override;
    QRect geometry() const override;

    bool usesStatusNotifier() const;

private:
    void follow();

    LogSink &m_log;
    StatusNotifierItem *m_notifier = nullptr;
    SystemTrayStatusItem *m_embedded = nullptr;
    QPointer<QMenu> m_menu;
    QIcon m_icon;
    QString m_toolTip;
    QString m_label;
    QString m_guide;
    bool m_shown = false;
    int m_announced = -1;
};
