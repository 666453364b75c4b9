#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <optional>

// One TODO candidate read from a file of the inbox folder. Never saved: the folder itself is the store, and
// the item's id is the file's name, unique within the folder.
struct InboxItem {
    QString id;
    QUrl fileURL;
    QString text;
    // Lower-case tag of the tool that dropped the file; empty when it named none.
    QString source;
    // Outside input: only ever opened when its scheme is http, https or mailto.
    std::optional<QUrl> url;
    QDateTime receivedAt;

    friend bool operator==(const InboxItem &, const InboxItem &) = default;
};

using InboxItemList = QList<InboxItem>;

Q_DECLARE_METATYPE(InboxItem)
