#pragma once

#include <QList>
#include <QString>
#include <optional>

// The provider the user picked. It is remembered and shown only: every request goes to OpenRouter.
enum class AIProvider {
    openRouter,
    chatGPT,
    codex,
    ollama,
};

namespace AIProviders {

QList<AIProvider> allCases();
// The raw value is also the label shown in the settings window.
QString rawValue(AIProvider provider);
// Only the four exact raw values; any other text or letter case gives nothing.
std::optional<AIProvider> fromRawValue(const QString &raw);

} // namespace AIProviders
