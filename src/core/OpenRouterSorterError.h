#pragma once

#include <QString>

// The failures that the AI operations report themselves; transport and decoding failures travel in AIError
// beside them.
enum class OpenRouterSorterError {
    missingAPIKey,
    notEnoughTasks,
    badResponse,
    missingContent,
};

namespace OpenRouterSorterErrors {

// The printed form is the case name, for example "missingAPIKey".
QString name(OpenRouterSorterError error);

} // namespace OpenRouterSorterErrors
