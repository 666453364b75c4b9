#pragma once

#include "InboxItem.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

// Reading the JSON files that other tools drop into the inbox folder. Every file is outside input: anything
// that breaks the format is skipped and left where it is, and a bad file never costs another file its item.
namespace InboxFile {

// Inbox files are meant to be a few hundred bytes; a larger one is not read at all.
inline constexpr qint64 kMaxFileSize = 1024 * 1024;

// What tells one state of a file from another: a rewrite, a rename over it or a change of its rights
// changes at least one of these.
struct Stamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    friend bool operator==(const Stamp &, const Stamp &) = default;
};

// The stamp of the file at `path` (links followed); none when there is no such file.
std::optional<Stamp> stampOf(const QString &path);

// A file's bytes and modification time, as read(), with its stamp taken before the bytes were read.
struct Contents
{
    QByteArray data;
    QDateTime modifiedAt;
    Stamp stamp;
};

// The bytes of a regular file of at most kMaxFileSize; none when it cannot be opened, is not a regular file
// or is larger. Never blocks on a fifo or a device.
std::optional<Contents> read(const QString &path);

// One file: none when it cannot be read, is not a regular file, is larger than kMaxFileSize, is not a JSON
// object, has a member of the wrong type or a blank "text".
std::optional<InboxItem> decode(const QUrl &fileURL);

// A file's bytes, already read: the same rules without touching the file system. `fileURL` names the item;
// `modifiedAt` stands in for a missing or unusable "receivedAt" (the current time when it is invalid).
std::optional<InboxItem> decode(const QByteArray &contents, const QUrl &fileURL, const QDateTime &modifiedAt);

// The internet date-time form, with or without fractional seconds: full date, "T", time with colons, and
// "Z" or an offset with a colon. Nothing looser (no date alone, no missing zone), unlike Qt's ISO parser.
std::optional<QDateTime> parseInternetDateTime(const QString &text);

// Not hidden, and the extension is "json" in any case.
bool isInboxFileName(const QString &fileName);

// Every valid inbox file directly inside `folderPath`, oldest receivedAt first. The folder is listed in name
// order, so items received at the same moment keep a stable order; a folder that cannot be listed is empty.
InboxItemList readFolder(const QString &folderPath);

} // namespace InboxFile
