/*
 * Maps the AI providers to their raw text and back through one table.
 */
#include "AIProvider.h"

namespace {

struct ProviderName
{
    AIProvider provider;
    const char *raw;
};

// Entries must stay in the order of the enum, because rawValue() uses the enum value as index:
// codex is 2 and finds the third entry. A new provider also has to be added to allCases().
const ProviderName kProviders[] = {
    {AIProvider::openRouter, "OpenRouter"},
    {AIProvider::chatGPT, "ChatGPT"},
    {AIProvider::codex, "Codex"},
    {AIProvider::ollama, "Ollama"},
};

} // namespace

namespace AIProviders {

QList<AIProvider> allCases()
{
    return {AIProvider::openRouter, AIProvider::chatGPT, AIProvider::codex, AIProvider::ollama};
}

QString rawValue(AIProvider provider)
{
    return QString::fromLatin1(kProviders[static_cast<int>(provider)].raw);
}

std::optional<AIProvider> fromRawValue(const QString &raw)
{
    for (const auto &entry : kProviders) {
        if (raw == QLatin1String(entry.raw))
            return entry.provider;
    }
    return std::nullopt;
}

} // namespace AIProviders
