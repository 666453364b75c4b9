/*
 * Turns one dropped file into an inbox item in two stages: read() takes the bytes, the stamp and
 * the modification time from a single open descriptor, and the byte form of decode() builds the
 * item from them. Failure at either stage is an empty optional, so a caller can skip that file and
 * go on with the next. The URL form of decode() chains both stages, while InboxFolderReader calls
 * them separately to keep the stamp and pass over unchanged files.
 */
#include "InboxFile.h"

#include "InboxFolderReader.h"
#include "JsonValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace InboxFile {

namespace {

// Callers pass only captures of two or four ASCII digits, so the conversion can neither fail nor
// overflow.
int digits(QStringView text)
{
    return text.toInt();
}

// Shared by stampOf() and read(), so an untouched file gives equal stamps whichever of them took
// it.
Stamp stampFrom(const struct stat &status)
{
    // Widened to 64 bits before the multiplication, because a present-day time in nanoseconds
    // needs them.
    return Stamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                 qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                 qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec};
}

} // namespace

std::optional<Stamp> stampOf(const QString &path)
{
    struct stat status
    {};
    // Any failure gives none, not just a missing file; none equals no stamp, so InboxFolderReader
    // then goes on to read().
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return stampFrom(status);
}

// Opened without blocking and checked on the open descriptor, so a fifo or device that appears under an
// inbox name (or replaces a file between listing and reading) can never stall the rescan.
std::optional<Contents> read(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status
    {};
    // Asked of the descriptor, not the path, so type, size and stamp belong to the very file whose
    // bytes follow. A file of exactly kMaxFileSize bytes still passes.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxFileSize) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    // Once this succeeds the QFile closes the descriptor on every return; until then each exit has
    // to close it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    Contents contents;
    contents.stamp = stampFrom(status);
    // The size can grow after fstat(); read one byte past the limit to notice.
    contents.data = file.read(kMaxFileSize + 1);
    if (contents.data.size() > kMaxFileSize)
        return std::nullopt;
    contents.modifiedAt = QDateTime::fromMSecsSinceEpoch(
        qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
    return contents;
}

std::optional<QDateTime> parseInternetDateTime(const QString &text)
{
    // Groups 1 to 6 are date and time, 7 the fraction, 8 the zone, 9 to 11 the sign, hours and
    // minutes of an offset. Groups 7 and 9 to 11 may be empty.
    static const QRegularExpression form(
        u"^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]+))?(Z|([+-])([0-9]{2}):([0-9]{2}))$"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(digits(match.capturedView(1)), digits(match.capturedView(2)),
                     digits(match.capturedView(3)));
    const int hour = digits(match.capturedView(4));
    const int minute = digits(match.capturedView(5));
    const int second = digits(match.capturedView(6));
    // The pattern checks only the number of digits, so 30 February or hour 24 is refused here, and
    // so is a leap second written as 60.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Only milliseconds are kept; further digits are dropped, not rounded.
    const QString fraction = match.captured(7).left(3).leftJustified(3, u'0');
    // A fraction of "5" was padded to "500" and gives 500 ms, "123987" was cut to 123, and a
    // missing one gives 0.
    const QTime time(hour, minute, second, fraction.toInt());
    int offsetSeconds = 0;
    if (match.capturedView(8) != u"Z") {
        const int offsetHours = digits(match.capturedView(10));
        const int offsetMinutes = digits(match.capturedView(11));
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60;
        if (match.capturedView(9) == u"-")
            offsetSeconds = -offsetSeconds;
    }
    // The text holds local time, which is UTC plus the offset, hence the subtraction:
    // 09:00:00+09:00 has an offset of 32400 seconds and becomes 00:00:00 UTC.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

bool isInboxFileName(const QString &fileName)
{
    if (fileName.startsWith(u'.'))
        return false;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A name without a dot gives -1 and is refused; "a.b.JSON" passes, as only the part after the
    // last dot counts.
    return dot > 0 && QStringView(fileName).sliced(dot + 1).compare(u"json", Qt::CaseInsensitive) == 0;
}

std::optional<InboxItem> decode(const QUrl &fileURL)
{
    if (!fileURL.isLocalFile())
        return std::nullopt;
    const std::optional<Contents> contents = read(fileURL.toLocalFile());
    if (!contents)
        return std::nullopt;
    return decode(contents->data, fileURL, contents->modifiedAt);
}

std::optional<InboxItem> decode(const QByteArray &contents, const QUrl &fileURL, const QDateTime &modifiedAt)
{
    const std::optional<QJsonObject> object = JsonValues::objectFromJson(contents);
    if (!object)
        return std::nullopt;
    const QJsonObject &payload = *object;

    QString text;
    std::optional<QString> source;
    std::optional<QString> url;
    std::optional<QString> receivedAt;
    if (!JsonValues::read(payload, "text"_L1, text) ||
        !JsonValues::readOptional(payload, "source"_L1, source) ||
        !JsonValues::readOptional(payload, "url"_L1, url) ||
        !JsonValues::readOptional(payload, "receivedAt"_L1, receivedAt))
        return std::nullopt;

    InboxItem item;
    item.text = text.trimmed();
    if (item.text.isEmpty())
        return std::nullopt;
    // InboxQueue recognises known and dismissed items by this id, so it has to stay the same from
    // one rescan to the next.
    item.id = QFileInfo(fileURL.toLocalFile()).fileName();
    item.fileURL = fileURL;
    item.source = source ? source->trimmed().toLower() : QString();
    if (url && !url->isEmpty()) {
        // An address that does not parse costs only the link, not the item. The scheme is not
        // looked at here.
        const QUrl parsed(*url, QUrl::StrictMode);
        if (parsed.isValid())
            item.url = parsed;
    }
    std::optional<QDateTime> stamp;
    if (receivedAt)
        stamp = parseInternetDateTime(*receivedAt);
    // A date without a time, such as "2024-05-01", does not parse, so the item takes the file's
    // modification time.
    item.receivedAt = stamp.value_or(modifiedAt.isValid() ? modifiedAt : QDateTime::currentDateTimeUtc());
    return item;
}

InboxItemList readFolder(const QString &folderPath)
{
    // A fresh reader remembers no stamps, so each call decodes the whole folder; repeated scans
    // should keep one InboxFolderReader.
    return InboxFolderReader(folderPath).read();
}

} // namespace InboxFile
