#pragma once

#include "DBusTrayTypes.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

// Publishes a QMenu of plain entries (text, enabled, separators) as com.canonical.dbusmenu at one object
// path, for a StatusNotifierItem host to show. The host's AboutToShow lets the menu rebuild its entries,
// as opening it does; a click triggers the entry's action after the call has been answered.
class DBusMenuExporter : public QObject
{
    Q_OBJECT

public:
    DBusMenuExporter(const QDBusConnection &connection, const QString &path, QObject *parent = nullptr);
    ~DBusMenuExporter() override;

    bool isRegistered() const { return m_registered; }
    void setMenu(QMenu *menu);
    uint revision() const { return m_revision; }

    // The com.canonical.dbusmenu calls, answered by the adaptor.
    DBusMenuLayoutItem layout(int parentId, int depth) const;
    DBusMenuItemList groupProperties(const QList<int> &ids, const QStringList &names) const;
    QVariant property(int id, const QString &name) const;
    // False for an id the menu does not have.
    bool event(int id, const QString &eventId);
    // True when the host must read the layout again.
    bool aboutToShow(int id);
    bool hasItem(int id) const;

Q_SIGNALS:
    void layoutUpdated(uint revision, int parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QVariantMap properties;
        QPointer<QAction> action;
    };

    // Reads the menu's entries again; a change gives a new revision, announced to the host.
    void refresh();
    QVariantMap rootProperties() const;
    static QVariantMap filtered(const QVariantMap &properties, const QStringList &names);

    QDBusConnection m_connection;
    QString m_path;
    QPointer<QMenu> m_menu;
    // The same menu as a plain object, for the event filter: a menu being destroyed still sends the removal
    // of its entries, when it can no longer be seen as a QMenu.
    const QObject *m_filteredMenu = nullptr;
    QList<Entry> m_entries;
    uint m_revision = 1;
    bool m_registered = false;
    bool m_refreshPending = false;
};
