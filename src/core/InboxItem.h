#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <optional>

// One TODO candidate read from a file of the inbox folder. Never saved: the folder is its store.
struct InboxItem
{
    // The file's name with its extension, unique within the folder.
    QString id;
    QUrl fileURL;
    QString text;
    // Lower case; empty when the file names no source.
    QString source;
    // Outside input: only ever opened when its scheme is http, https or mailto.
    std::optional<QUrl> url;
    QDateTime receivedAt;

    friend bool operator==(const InboxItem &, const InboxItem &) = default;
};

using InboxItemList = QList<InboxItem>;

Q_DECLARE_METATYPE(InboxItem)
