/*
 * Serves a QMenu to a status-area host over D-Bus as a flat list. refresh() copies the menu into
 * m_entries, and the queries answer from that copy, not from the live menu. Id 0 is the root and
 * id n is the entry at index n - 1. Menu changes reach the host through eventFilter(), refresh()
 * and layoutUpdated(); clicks come back through event(), which triggers the QAction.
 */
#include "DBusMenuExporter.h"

#include "DBusMenuAdaptor.h"
#include "DBusMenuLabel.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;

DBusMenuExporter::DBusMenuExporter(const QDBusConnection &connection, const QString &path, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_path(path)
{
    registerDBusTrayTypes();
    // The adaptor attaches itself to this object, which owns it, and ExportAdaptors then puts it
    // on the bus.
    new DBusMenuAdaptor(this);
    m_registered = m_connection.registerObject(m_path, this, QDBusConnection::ExportAdaptors);
}

DBusMenuExporter::~DBusMenuExporter()
{
    // When registration failed, the path may belong to another object, which unregistering would
    // take off the bus.
    if (m_registered)
        m_connection.unregisterObject(m_path);
}

void DBusMenuExporter::setMenu(QMenu *menu)
{
    if (m_menu)
        m_menu->removeEventFilter(this);
    m_menu = menu;
    m_filteredMenu = menu;
    if (m_menu)
        m_menu->installEventFilter(this);
    // Also run for a null menu: the copy becomes empty, and the host is told if it had entries
    // before.
    refresh();
}

bool DBusMenuExporter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filteredMenu) {
        switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
        case QEvent::ActionRemoved:
            // A rebuild adds and removes many entries at once: one refresh after it.
            if (!m_refreshPending) {
                m_refreshPending = true;
                QTimer::singleShot(0, this, [this] {
                    m_refreshPending = false;
                    refresh();
                });
            }
            break;
        default:
            break;
        }
    }
    // The base class returns false, so the menu still handles its own events.
    return QObject::eventFilter(watched, event);
}

void DBusMenuExporter::refresh()
{
    QList<Entry> entries;
    if (m_menu) {
        const QList<QAction *> actions = m_menu->actions();
        for (QAction *action : actions) {
            Entry entry;
            entry.action = action;
            if (action->isSeparator()) {
                entry.properties.insert(u"type"_s, u"separator"_s);
            } else {
                entry.properties.insert(u"label"_s, DBusMenuLabel::fromActionText(action->text()));
                entry.properties.insert(u"enabled"_s, action->isEnabled());
            }
            // Hidden actions stay in the list with visible set to false, so an id always matches
            // the position in the copy.
            entry.properties.insert(u"visible"_s, action->isVisible());
            entries.append(entry);
        }
    }
    const bool same = std::equal(entries.cbegin(), entries.cend(), m_entries.cbegin(), m_entries.cend(),
                                 [](const Entry &a, const Entry &b) { return a.properties == b.properties; });
    // Taken over even when nothing visible changed: a menu rebuilt with the same texts has new
    // QAction objects, and the old pointers would no longer lead to them. The host is not told in
    // that case, as its layout still holds.
    m_entries = entries;
    if (same)
        return;
    ++m_revision;
    Q_EMIT layoutUpdated(m_revision, 0);
}

QVariantMap DBusMenuExporter::rootProperties() const
{
    return {{u"children-display"_s, u"submenu"_s}};
}

QVariantMap DBusMenuExporter::filtered(const QVariantMap &properties, const QStringList &names)
{
    if (names.isEmpty())
        return properties;
    QVariantMap out;
    for (const QString &name : names) {
        const auto found = properties.constFind(name);
        if (found != properties.cend())
            out.insert(name, *found);
    }
    return out;
}

// With three entries the ids 0 to 3 exist, while -1 and 4 do not. Callers check this before they
// index with id - 1.
bool DBusMenuExporter::hasItem(int id) const
{
    return id >= 0 && id <= m_entries.size();
}

// An entry has no children, so depth matters only for the root: 0 gives the root alone, and any
// other value, -1 included, gives the full list. An unknown id comes back with no properties.
DBusMenuLayoutItem DBusMenuExporter::layout(int parentId, int depth) const
{
    DBusMenuLayoutItem item;
    item.id = parentId;
    if (parentId != 0) {
        if (hasItem(parentId))
            item.properties = m_entries.at(parentId - 1).properties;
        return item;
    }
    item.properties = rootProperties();
    if (depth == 0)
        return item;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        DBusMenuLayoutItem child;
        child.id = static_cast<int>(i + 1);
        child.properties = m_entries.at(i).properties;
        item.children.append(child);
    }
    return item;
}

// No ids means the root and all entries; unknown ids are left out of the answer.
DBusMenuItemList DBusMenuExporter::groupProperties(const QList<int> &ids, const QStringList &names) const
{
    DBusMenuItemList items;
    QList<int> wanted = ids;
    if (wanted.isEmpty()) {
        for (qsizetype i = 0; i <= m_entries.size(); ++i)
            wanted.append(static_cast<int>(i));
    }
    for (int id : std::as_const(wanted)) {
        if (!hasItem(id))
            continue;
        items.append({id, filtered(id == 0 ? rootProperties() : m_entries.at(id - 1).properties, names)});
    }
    return items;
}

QVariant DBusMenuExporter::property(int id, const QString &name) const
{
    if (!hasItem(id))
        return {};
    return (id == 0 ? rootProperties() : m_entries.at(id - 1).properties).value(name);
}

// False means only that the id is unknown. A click on a disabled entry or a separator is accepted
// and has no effect.
bool DBusMenuExporter::event(int id, const QString &eventId)
{
    if (!hasItem(id))
        return false;
    if (id == 0) {
        // Some hosts announce the opening instead of asking first.
        if (eventId == u"opened"_s)
            aboutToShow(0);
        return true;
    }
    if (eventId != u"clicked"_s)
        return true;
    // Guarded, because the action may be deleted between this call and the timer, for example by a
    // menu rebuild.
    const QPointer<QAction> action = m_entries.at(id - 1).action;
    if (!action || !action->isEnabled() || action->isSeparator())
        return true;
    // After the reply: the action may show windows or rebuild this very menu.
    QTimer::singleShot(0, this, [action] {
        if (action)
            action->trigger();
    });
    return true;
}

bool DBusMenuExporter::aboutToShow(int id)
{
    if (id != 0 || !m_menu)
        return false;
    const uint before = m_revision;
    Q_EMIT m_menu->aboutToShow();
    // Run directly, as the refresh queued by eventFilter() would come after the return value is
    // needed. If the menu's slots changed an entry, the revision goes from, say, 7 to 8 and the
    // answer is true; the queued refresh then finds nothing new.
    refresh();
    return m_revision != before;
}
