#pragma once

#include "DBusTrayTypes.h"
#include "StatusTrayItem.h"

#include <QDBusConnection>
#include <QIcon>

class DBusMenuExporter;
class LogSink;
class QDBusServiceWatcher;

// The item as org.kde.StatusNotifierItem on the session bus, with its menu as com.canonical.dbusmenu: the
// icon, the tooltip and the label (XAyatanaLabel, which hosts that show text beside icons read). It
// registers with the org.kde.StatusNotifierWatcher whenever one is on the bus, again each time one comes
// back, and says whether a watcher has it.
class StatusNotifierItem : public StatusTrayItem
{
    Q_OBJECT

public:
    StatusNotifierItem(const QDBusConnection &connection, LogSink &log, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    void setMenu(QMenu *menu) override;
    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &toolTip) override;
    void setLabel(const QString &label, const QString &guide) override;
    void show() override;
    QRect geometry() const override { return {}; }

    // True while a watcher has accepted the item.
    bool isRegistered() const { return m_registered; }
    QString serviceName() const { return m_serviceName; }

    // What the adaptor publishes.
    DBusImageList iconPixmaps() const { return m_iconPixmaps; }
    DBusToolTip toolTip() const;
    QString label() const { return m_label; }
    QString labelGuide() const { return m_labelGuide; }

    // The host's calls.
    void activate(const QPoint &position);
    void contextMenu(const QPoint &position);

    static constexpr const char *watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char *itemPath = "/StatusNotifierItem";
    static constexpr const char *menuPath = "/MenuBar";

Q_SIGNALS:
    void registeredChanged(bool registered);
    // Each answer of a watcher to the registration, accepted or not.
    void registrationAnswered();
    // For the adaptor: the StatusNotifierItem change signals.
    void iconChanged();
    void toolTipChanged();
    void labelChanged(const QString &label, const QString &guide);

private:
    void registerWithWatcher();
    void setRegistered(bool registered);

    QDBusConnection m_connection;
    LogSink &m_log;
    QString m_serviceName;
    DBusMenuExporter *m_menu = nullptr;
    QDBusServiceWatcher *m_watcher = nullptr;
    DBusImageList m_iconPixmaps;
    QString m_toolTip;
    QString m_label;
    QString m_labelGuide;
    bool m_exported = false;
    bool m_registered = false;
};
