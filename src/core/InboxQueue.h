#pragma once

#include "InboxFolderReader.h"
#include "InboxItem.h"
#include "StorePart.h"

#include <QList>
#include <QSet>
#include <QString>

class InboxWatcher;
class Notifier;

// The inbox: other tools drop JSON files into the inbox folder; each valid file is an inbox item until it is
// approved into the task list or dismissed, and either way its file is deleted. The items are never saved:
// the folder is their store.
class InboxQueue : public StorePart
{
    Q_OBJECT

    Q_PROPERTY(QList<InboxItem> inboxItems READ inboxItems WRITE setInboxItems NOTIFY inboxItemsChanged)

public:
    // Watches `directory` once start() is called; new files are announced through `notifier`.
    InboxQueue(const QString &directory, Notifier &notifier, QObject *parent = nullptr);

    // Oldest first.
    const QList<InboxItem> &inboxItems() const { return m_inboxItems; }
    void setInboxItems(const QList<InboxItem> &items);

    // Starts watching the folder (creating it when missing) and reads the files already waiting, without
    // an announcement.
    void start();
    // Reads the folder again, decoding only the files that are new or changed. Files not seen at the previous
    // rescan are announced when notifyNewItems is set.
    void reloadInbox(bool notifyNewItems);
    // Deletes the item's file and drops the item; records no undo step.
    void dismissInboxItem(InboxItem item);
    // The same for every item of `items`, with the list published once for all of them.
    void dismissInboxItems(const QList<InboxItem> &items);
    void dismissAllInboxItems();

Q_SIGNALS:
    void inboxItemsChanged();

private:
    InboxWatcher *m_watcher = nullptr;
    InboxFolderReader m_reader;
    Notifier &m_notifier;
    QList<InboxItem> m_inboxItems;
    // Ids seen at the last rescan.
    QSet<QString> m_knownInboxIDs;
};
