#include "InboxFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

// Any bytes in an inbox file: decoding never crashes, and an item it gives has a text worth adding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QUrl fileURL = QUrl::fromLocalFile(u"/inbox/note.json"_s);
    static const QDateTime modifiedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

    const QByteArray contents(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<InboxItem> item = InboxFile::decode(contents, fileURL, modifiedAt);
    if (item && (item->text.isEmpty() || item->text != item->text.trimmed() || !item->receivedAt.isValid())) {
        std::fprintf(stderr, "inbox item with a blank or untrimmed text or no time\n");
        std::abort();
    }
    return 0;
}
