#pragma once

#include "InboxFile.h"
#include "InboxItem.h"

#include <QHash>
#include <QString>
#include <optional>

// Reads the inbox folder again and again for one queue, decoding only the files that are new or changed
// since the previous read: a rescan after a burst costs the files that arrived, not those already shown,
// however large they are. A file counts as unchanged while its device, inode, size, modification time and
// status-change time all stay the same, so a rewrite, a rename over it or a change of its rights is read
// again; a file that could not be opened is tried again at every read.
class InboxFolderReader
{
public:
    explicit InboxFolderReader(QString folderPath);

    const QString &folderPath() const { return m_folderPath; }

    // Every valid inbox file directly inside the folder, oldest receivedAt first, with the rules of
    // InboxFile::readFolder(). Files that have gone are forgotten.
    InboxItemList read();

    // How many files the last read() decoded: those it had not seen in their current state.
    qsizetype lastDecodedCount() const { return m_lastDecoded; }

private:
    struct Known
    {
        InboxFile::Stamp stamp;
        // None for a file that was read and is not a valid inbox file.
        std::optional<InboxItem> item;
    };

    QString m_folderPath;
    QHash<QString, Known> m_known;
    qsizetype m_lastDecoded = 0;
};
