#include "InboxFolderReader.h"

#include "InboxFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

InboxFolderReader::InboxFolderReader(QString folderPath)
    : m_folderPath(std::move(folderPath))
{}

std::optional<InboxFolderReader::Stamp> InboxFolderReader::stampOf(const QString &path)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Stamp{status.st_dev, status.st_ino, status.st_size,
                 qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                 qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec};
}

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
        const std::optional<Stamp> before = stampOf(path);
        if (!before)
            continue;
        const auto seen = m_known.constFind(name);
        if (seen != m_known.constEnd() && seen->stamp == *before) {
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
        // A file written while it was read is read again next time.
        if (stampOf(path) == before)
            known.insert(name, Known{*before, std::move(item)});
    }
    m_known = std::move(known);
    std::stable_sort(items.begin(), items.end(),
                     [](const InboxItem &a, const InboxItem &b) { return a.receivedAt < b.receivedAt; });
    return items;
}
