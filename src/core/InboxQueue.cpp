#include "InboxQueue.h"

#include "DebugLog.h"
#include "InboxWatcher.h"
#include "Notifier.h"

#include <QFile>

using namespace Qt::StringLiterals;

InboxQueue::InboxQueue(const QString &directory, Notifier &notifier, QObject *parent)
    : StorePart(parent)
    , m_watcher(new InboxWatcher(directory, this))
    , m_reader(directory)
    , m_notifier(notifier)
{}

void InboxQueue::setInboxItems(const QList<InboxItem> &items)
{
    assign(m_inboxItems, items, &InboxQueue::inboxItemsChanged, false);
}

void InboxQueue::start()
{
    // The watcher is this part's child, so the handler can never outlive it.
    m_watcher->setOnChange([this] { reloadInbox(true); });
    m_watcher->start();
    // Files already waiting become items without an announcement.
    reloadInbox(false);
}

void InboxQueue::reloadInbox(bool notifyNewItems)
{
    const InboxItemList items = m_reader.read();
    InboxItemList newItems;
    QSet<QString> ids;
    ids.reserve(items.size());
    for (const InboxItem &item : items) {
        if (!m_knownInboxIDs.contains(item.id))
            newItems.append(item);
        ids.insert(item.id);
    }
    // Ids of files that have gone are forgotten: a file that comes back counts as new.
    m_knownInboxIDs = std::move(ids);
    if (items == m_inboxItems)
        return;
    setInboxItems(items);
    DebugLog::store().info(u"inbox reloaded items="_s + QString::number(items.size()) + u" new="_s +
                           QString::number(newItems.size()));
    if (notifyNewItems && !newItems.isEmpty())
        m_notifier.notify(u"📥 TODO候補が"_s + QString::number(newItems.size()) + u"件届きました"_s,
                          newItems.first().text, u"kestrane.inbox.arrival"_s);
}

void InboxQueue::dismissInboxItem(InboxItem item)
{
    dismissInboxItems({item});
}

void InboxQueue::dismissInboxItems(const QList<InboxItem> &items)
{
    QSet<QString> ids;
    ids.reserve(items.size());
    for (const InboxItem &item : items) {
        // A file that cannot be deleted comes back as a new item at the next rescan.
        QFile::remove(item.fileURL.toLocalFile());
        m_knownInboxIDs.remove(item.id);
        ids.insert(item.id);
    }
    // One publication for the whole batch: every observer redraws the inbox rows from it.
    InboxItemList remaining = m_inboxItems;
    remaining.removeIf([&ids](const InboxItem &other) { return ids.contains(other.id); });
    if (remaining.size() != m_inboxItems.size())
        setInboxItems(remaining);
}

void InboxQueue::dismissAllInboxItems()
{
    const InboxItemList items = m_inboxItems;
    if (items.isEmpty())
        return;
    dismissInboxItems(items);
    Q_EMIT statusFlashed(u"Inboxの"_s + QString::number(items.size()) + u"件を削除しました"_s);
}
