#pragma once

#include "DBusTrayTypes.h"
#include "StatusTrayItem.h"

#include <QDBusConnection>
#include <QHash>
#include <QIcon>
#include <functional>
#include <optional>

class DBusMenuExporter;
class LogSink;
class QDBusMessage;
class QDBusPendingCall;

// The item as org.kde.StatusNotifierItem on the session bus, with its menu as com.canonical.dbusmenu: the
// icon, the tooltip and the label (XAyatanaLabel, which hosts that show text beside icons read). It offers
// itself to the org.kde.StatusNotifierWatcher only while a host there really shows items, again each time
// that comes back, and withdraws its bus name while none does, so a host that reads a hostless watcher's
// list never shows it beside the embedded icon. It says whether a watcher with a host has it.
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
    void hide() override;
    QRect geometry() const override { return {}; }

    // True while a watcher with a host that shows items has accepted the item.
    bool isRegistered() const { return m_registered; }
    QString serviceName() const { return m_serviceName; }

    // What the adaptor publishes.
    DBusImageList iconPixmaps() const;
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
    // Each time the item has settled whether a host shows it: after the first look at the bus, and after
    // each change of the watcher, its hosts or its answer.
    void registrationAnswered();
    // For the adaptor: the StatusNotifierItem change signals.
    void iconChanged();
    void toolTipChanged();
    void labelChanged(const QString &label, const QString &guide);

private Q_SLOTS:
    void nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    void readWatcher();

private:
    static bool followed(const QString &name);
    void survey();
    void decide();
    void registerWithWatcher();
    // Sends the call to the watcher on the bus now; the answer is dropped if another watcher has come since.
    void askWatcher(const QDBusMessage &call, const std::function<void(const QDBusPendingCall &)> &answered);
    void withdraw();
    void setRegistered(bool registered);

    QDBusConnection m_connection;
    LogSink &m_log;
    QString m_serviceName;
    DBusMenuExporter *m_menu = nullptr;
    // The owners of the names that decide, once the first survey of the bus is done.
    QHash<QString, QString> m_owners;
    bool m_surveyed = false;
    bool m_watcherSaysHost = false;
    // Counts the watcher's owners, so an answer of an earlier one is dropped.
    int m_watcherGeneration = 0;
    // The item's bus name is held, and the current watcher was asked to take the item.
    bool m_nameHeld = false;
    bool m_offered = false;
    QIcon m_icon;
    mutable std::optional<DBusImageList> m_iconPixmaps;
    QString m_toolTip;
    QString m_label;
    QString m_labelGuide;
    bool m_exported = false;
    bool m_registered = false;
};
