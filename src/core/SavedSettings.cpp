/*
 * Supplies the blocked-app default and the readers that SavedSetting::read calls instead of
 * reading the member directly; a reader that returns nothing leaves the property at its value from
 * before loading.
 */
#include "SavedSettings.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Model ids that OpenRouter no longer serves.
bool isRetiredModel(const QString &model)
{
    return model == "openrouter/auto"_L1 || model == "deepseek/deepseek-chat-v3.1:free"_L1 ||
           model == "deepseek/deepseek-chat-v3.1"_L1;
}

} // namespace

namespace SavedSettings {

BlockedAppList defaultBlockedApps()
{
    return {BlockedApp{u"jp.naver.line.mac"_s, u"LINE"_s, u"jp.naver.line.mac"_s, std::nullopt}};
}

std::optional<BlockedAppList> readBlockedApps(const SavedState &state)
{
    // A saved but empty blockedApps list still wins, so the older names cannot refill a list that
    // was emptied.
    if (state.blockedApps || !state.blockedAppNames)
        return state.blockedApps;
    BlockedAppList apps;
    for (const QString &name : std::as_const(*state.blockedAppNames))
        apps.append(BlockedApp{name, name, std::nullopt, std::nullopt});
    return apps;
}

std::optional<QString> readOpenRouterModel(const SavedState &state)
{
    if (state.openRouterModel && isRetiredModel(*state.openRouterModel))
        return openRouterModel.defaultValue();
    return state.openRouterModel;
}

std::optional<bool> readLaunchAtLogin(const SavedState &)
{
    // Even a stored true is ignored: restore() then skips the setter, while write() still puts the
    // property's value into the document.
    return std::nullopt;
}

} // namespace SavedSettings
