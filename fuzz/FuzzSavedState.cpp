#include "SavedState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Any bytes in the settings file: decoding never crashes, and whatever decodes survives a save and a load
// unchanged, so a document that loaded once keeps loading. The one change a save may make: Qt's UTF-8
// conversion writes an unpaired UTF-16 surrogate (reachable only through a \uD800-\uDFFF escape) as "?",
// and from then on the document stays as it is.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<SavedState> state = SavedState::decode(document);
    if (!state)
        return 0;
    const QByteArray saved = state->encode();
    const std::optional<SavedState> reloaded = SavedState::decode(saved);
    const bool mayHoldLoneSurrogates = document.contains("\\ud") || document.contains("\\uD");
    if (!reloaded || (*reloaded != *state && !(mayHoldLoneSurrogates && reloaded->encode() == saved))) {
        std::fprintf(stderr, "saved document does not load back: %s\n", saved.constData());
        std::abort();
    }
    return 0;
}
