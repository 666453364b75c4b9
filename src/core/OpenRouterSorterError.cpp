/*
 * Maps each error case to its printed name through a switch without a default, so a value outside
 * the listed cases yields a null string.
 */
#include "OpenRouterSorterError.h"

using namespace Qt::StringLiterals;

namespace OpenRouterSorterErrors {

QString name(OpenRouterSorterError error)
{
    switch (error) {
    case OpenRouterSorterError::missingAPIKey:
        return u"missingAPIKey"_s;
    case OpenRouterSorterError::notEnoughTasks:
        return u"notEnoughTasks"_s;
    case OpenRouterSorterError::badResponse:
        return u"badResponse"_s;
    case OpenRouterSorterError::missingContent:
        return u"missingContent"_s;
    }
    return {};
}

} // namespace OpenRouterSorterErrors
