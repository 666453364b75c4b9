#include "JsonValues.h"
#include "OpenRouterTaskSorter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void decodeReplyText(const QString &text)
{
    const AIResult<QList<QUuid>> ids = OpenRouterTaskSorter::orderedIDs(text);
    if (ids.ok()) {
        for (const QUuid &id : ids.value()) {
            if (!JsonValues::uuidFromString(JsonValues::uuidToString(id))) {
                std::fprintf(stderr, "an ordered id that does not read back\n");
                std::abort();
            }
        }
    }
    (void)OpenRouterTaskSorter::subtasks(text);
    (void)text.trimmed();
}

} // namespace

// Any bytes from the service: first as a whole response body, then, when that gives a reply text, through
// the decoders of the sort, split and chat answers; the bytes themselves are also tried as a reply text, so
// that seeds of either form reach every decoder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const AIResult<QString> content = OpenRouterTaskSorter::choiceContent(bytes);
    if (content.ok())
        decodeReplyText(content.value());
    decodeReplyText(QString::fromUtf8(bytes));
    return 0;
}
