#include "InboxFolderReader.h"

#include <QDir>
#include <algorithm>

InboxFolderReader::InboxFolderReader(QString folderPath)
    : m_folderPath(std::move(folderPath))
{}

InboxItemList InboxFolderReader::read()
{
    m_lastDecoded = 0;
    // Hidden entries are left out by the filter itself; name order keeps items of the same moment stable.
    const QStringList names = QDir(m_folderPath).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    QHash<QString, Known> known;
    known.reserve(names.size());
    InboxItemList items;
    items.reserve(names.size());
    for (const QString &name : names) {
        if (!InboxFile::isInboxFileName(name))
            continue;
        const QString path = m_folderPath + u'/' + name;
        // Only a file seen before needs a look at its stamp; a new one is simply read.
        const auto seen = m_known.constFind(name);
        if (seen != m_known.constEnd() && InboxFile::stampOf(path) == seen->stamp) {
            if (seen->item)
                items.append(*seen->item);
            known.insert(name, *seen);
            continue;
        }
        const std::optional<InboxFile::Contents> contents = InboxFile::read(path);
        if (!contents)
            continue;
        ++m_lastDecoded;
        std::optional<InboxItem> item =
            InboxFile::decode(contents->data, QUrl::fromLocalFile(path), contents->modifiedAt);
        if (item)
            items.append(*item);
        // The stamp was taken before the bytes were read: a file written meanwhile is read again next time.
        known.insert(name, Known{contents->stamp, std::move(item)});
    }
    m_known = std::move(known);
    std::stable_sort(items.begin(), items.end(),
                     [](const InboxItem &a, const InboxItem &b) { return a.receivedAt < b.receivedAt; });
    return items;
}
