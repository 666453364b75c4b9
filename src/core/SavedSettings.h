#pragma once

#include "AIProvider.h"
#include "BlockedApp.h"
#include "BoundedSetting.h"
#include "SavedSetting.h"

#include <tuple>
#include <type_traits>

class PomodoroCountdown;
class StoreSettings;

// Every setting that the saved document keeps, each declared once with its key, its default and, for a
// number, its range. The part's member starts from the declaration, loading and saving go through `all`,
// and the settings window takes its limits from here. A new setting is a declaration here (and in `all`), a
// member of SavedState with its line in the document's key table, and the property of the same name on its
// part.
namespace SavedSettings {

// One entry for the LINE messenger.
BlockedAppList defaultBlockedApps();
// The list, else the older list of names (each name becoming an entry of its own), else nothing.
std::optional<BlockedAppList> readBlockedApps(const SavedState &state);
// The stored model, but the default for one that OpenRouter no longer serves.
std::optional<QString> readOpenRouterModel(const SavedState &state);
// Never taken from the document: the desktop session says whether the login item is registered.
std::optional<bool> readLaunchAtLogin(const SavedState &state);

template<typename T, typename Stored = std::optional<T>>
using StoreSetting = SavedSetting<StoreSettings, T, Stored>;
template<typename T>
using CountdownSetting = SavedSetting<PomodoroCountdown, T>;

inline constexpr StoreSetting<QString> mediumGoal{"mediumGoal", &SavedState::mediumGoal, ""};
inline constexpr StoreSetting<bool> isTodoListHidden{"isTodoListHidden", &SavedState::isTodoListHidden,
                                                     false};
inline constexpr StoreSetting<bool> isFocusGuardEnabled{"isFocusGuardEnabled",
                                                        &SavedState::isFocusGuardEnabled, false};
inline constexpr StoreSetting<BlockedAppList> blockedApps{"blockedApps", &SavedState::blockedApps,
                                                          &defaultBlockedApps, &readBlockedApps};
inline constexpr StoreSetting<AIProvider> selectedAIProvider{
    "selectedAIProvider", &SavedState::selectedAIProvider, AIProvider::openRouter};
inline constexpr StoreSetting<QString> openRouterModel{
    "openRouterModel", &SavedState::openRouterModel, "~anthropic/claude-sonnet-latest", &readOpenRouterModel};
inline constexpr StoreSetting<bool> codexIntegrationEnabled{"codexIntegrationEnabled",
                                                            &SavedState::codexIntegrationEnabled, false};
inline constexpr StoreSetting<bool> chatGPTIntegrationEnabled{"chatGPTIntegrationEnabled",
                                                              &SavedState::chatGPTIntegrationEnabled, false};
inline constexpr StoreSetting<bool> ollamaIntegrationEnabled{"ollamaIntegrationEnabled",
                                                             &SavedState::ollamaIntegrationEnabled, false};
inline constexpr StoreSetting<QString> ollamaBaseURL{"ollamaBaseURL", &SavedState::ollamaBaseURL,
                                                     "http://localhost:11434"};
inline constexpr StoreSetting<bool> autoSortAfterAdding{"autoSortAfterAdding",
                                                        &SavedState::autoSortAfterAdding, false};
inline constexpr StoreSetting<bool> isCompletedSectionExpanded{
    "isCompletedSectionExpanded", &SavedState::isCompletedSectionExpanded, false};
inline constexpr StoreSetting<bool> isDeferredSectionExpanded{"isDeferredSectionExpanded",
                                                              &SavedState::isDeferredSectionExpanded, true};
inline constexpr StoreSetting<bool> isQuadrantBoardVisible{"isQuadrantBoardVisible",
                                                           &SavedState::isQuadrantBoardVisible, false};
// Required: a document without it cannot be read.
inline constexpr StoreSetting<bool, bool> isHardPinned{"isHardPinned", &SavedState::isHardPinned, true};
inline constexpr BoundedSetting<PomodoroCountdown> workDurationMinutes{
    "workDurationMinutes", &SavedState::workDurationMinutes, 25, 1, 90};
inline constexpr BoundedSetting<PomodoroCountdown> breakDurationMinutes{
    "breakDurationMinutes", &SavedState::breakDurationMinutes, 5, 1, 30};
inline constexpr StoreSetting<bool> launchAtLogin{"launchAtLogin", &SavedState::launchAtLogin, false,
                                                  &readLaunchAtLogin};
inline constexpr CountdownSetting<bool> sprintNudgesEnabled{"sprintNudgesEnabled",
                                                            &SavedState::sprintNudgesEnabled, true};
inline constexpr CountdownSetting<bool> alwaysShowMenubarTimer{"alwaysShowMenubarTimer",
                                                               &SavedState::alwaysShowMenubarTimer, true};

inline constexpr std::tuple all{mediumGoal,
                                isTodoListHidden,
                                isFocusGuardEnabled,
                                blockedApps,
                                selectedAIProvider,
                                openRouterModel,
                                codexIntegrationEnabled,
                                chatGPTIntegrationEnabled,
                                ollamaIntegrationEnabled,
                                ollamaBaseURL,
                                autoSortAfterAdding,
                                isCompletedSectionExpanded,
                                isDeferredSectionExpanded,
                                isQuadrantBoardVisible,
                                isHardPinned,
                                workDurationMinutes,
                                breakDurationMinutes,
                                launchAtLogin,
                                sprintNudgesEnabled,
                                alwaysShowMenubarTimer};

// The one of `parts` that is a `Part`.
template<typename Part, typename... Parts>
Part &partOfType(Parts &...parts)
{
    return std::get<Part &>(std::tie(parts...));
}

// Sets each part's settings from the document, through the parts' setters. Call it on parts that still
// hold their defaults: a key that the document leaves out keeps the part's value.
template<typename... Parts>
void restore(const SavedState &state, Parts &...parts)
{
    std::apply(
        [&](const auto &...setting) {
            (setting.restore(partOfType<typename std::decay_t<decltype(setting)>::PartType>(parts...), state),
             ...);
        },
        all);
}

// Puts every part's settings into the document.
template<typename... Parts>
void write(SavedState &state, const Parts &...parts)
{
    std::apply(
        [&](const auto &...setting) {
            (setting.write(partOfType<const typename std::decay_t<decltype(setting)>::PartType>(parts...),
                           state),
             ...);
        },
        all);
}

} // namespace SavedSettings
