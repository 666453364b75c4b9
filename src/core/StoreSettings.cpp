/*
 * Holds the plain settings and keeps the launch-at-login switch in step with the desktop session.
 * Except for setLaunchAtLogin(), each setter hands its field, the new value, the change signal and
 * a save flag to assign(); the flag is false for view state that lasts only for the run. The login
 * switch runs in both directions: a user's change goes out to the session, while a mirrored value
 * comes in under m_mirroring and stops at the field. Edits of the blocked-application list work on
 * a copy and go back through setBlockedApps().
 */
#include "StoreSettings.h"

#include "DebugLog.h"
#include "LoginItemService.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

// Keeps a reference only, so the backend must outlive this object. The session is not asked here:
// launchAtLogin holds its default until it is set or mirrored.
StoreSettings::StoreSettings(LoginItemBackend &loginItems, QObject *parent)
    : StorePart(parent)
    , m_loginItems(loginItems)
{}

void StoreSettings::setMediumGoal(const QString &value)
{
    assign(m_mediumGoal, value, &StoreSettings::mediumGoalChanged, true);
}

void StoreSettings::setIsGhostMode(bool value)
{
    // The final false keeps this flag out of saving, so it is off again at the next start.
    assign(m_isGhostMode, value, &StoreSettings::isGhostModeChanged, false);
}

void StoreSettings::setIsHardPinned(bool value)
{
    assign(m_isHardPinned, value, &StoreSettings::isHardPinnedChanged, true);
}

void StoreSettings::setLoginItemStatus(const QString &value)
{
    // Not saved, since the text describes the session at the moment it was asked.
    assign(m_loginItemStatus, value, &StoreSettings::loginItemStatusChanged, false);
}

void StoreSettings::setIsTodoListHidden(bool value)
{
    assign(m_isTodoListHidden, value, &StoreSettings::isTodoListHiddenChanged, true);
}

void StoreSettings::setIsFocusGuardEnabled(bool value)
{
    assign(m_isFocusGuardEnabled, value, &StoreSettings::isFocusGuardEnabledChanged, true);
}

// Takes the list as given; the check for a listed id is made in addBlockedApp(), so a caller
// passing a whole list must keep the ids unique.
void StoreSettings::setBlockedApps(const BlockedAppList &value)
{
    assign(m_blockedApps, value, &StoreSettings::blockedAppsChanged, true);
}

void StoreSettings::setIsReorderKeyPressed(bool value)
{
    assign(m_isReorderKeyPressed, value, &StoreSettings::isReorderKeyPressedChanged, false);
}

void StoreSettings::setIsCompletedSectionExpanded(bool value)
{
    assign(m_isCompletedSectionExpanded, value, &StoreSettings::isCompletedSectionExpandedChanged, true);
}

void StoreSettings::setIsDeferredSectionExpanded(bool value)
{
    assign(m_isDeferredSectionExpanded, value, &StoreSettings::isDeferredSectionExpandedChanged, true);
}

void StoreSettings::setIsQuadrantBoardVisible(bool value)
{
    assign(m_isQuadrantBoardVisible, value, &StoreSettings::isQuadrantBoardVisibleChanged, true);
}

void StoreSettings::setIsQuadrantDropActive(bool value)
{
    assign(m_isQuadrantDropActive, value, &StoreSettings::isQuadrantDropActiveChanged, false);
}

void StoreSettings::setSelectedAIProvider(AIProvider value)
{
    assign(m_selectedAIProvider, value, &StoreSettings::selectedAIProviderChanged, true);
}

void StoreSettings::setOpenRouterModel(const QString &value)
{
    assign(m_openRouterModel, value, &StoreSettings::openRouterModelChanged, true);
}

void StoreSettings::setCodexIntegrationEnabled(bool value)
{
    assign(m_codexIntegrationEnabled, value, &StoreSettings::codexIntegrationEnabledChanged, true);
}

void StoreSettings::setChatGPTIntegrationEnabled(bool value)
{
    assign(m_chatGPTIntegrationEnabled, value, &StoreSettings::chatGPTIntegrationEnabledChanged, true);
}

void StoreSettings::setOllamaIntegrationEnabled(bool value)
{
    assign(m_ollamaIntegrationEnabled, value, &StoreSettings::ollamaIntegrationEnabledChanged, true);
}

void StoreSettings::setOllamaBaseURL(const QString &value)
{
    assign(m_ollamaBaseURL, value, &StoreSettings::ollamaBaseURLChanged, true);
}

void StoreSettings::setAutoSortAfterAdding(bool value)
{
    assign(m_autoSortAfterAdding, value, &StoreSettings::autoSortAfterAddingChanged, true);
}

// =====================================================================================================
// Login item
// =====================================================================================================

void StoreSettings::setLaunchAtLogin(bool value)
{
    // The old value has to be taken before the assignment, and the field set before
    // applyLaunchAtLoginPreference() runs, because that method reads the wanted state from
    // m_launchAtLogin.
    const bool old = m_launchAtLogin;
    m_launchAtLogin = value;
    publish(&StoreSettings::launchAtLoginChanged);
    // Only the user's own switching acts on the session; the mirroring of the session does not.
    if (!m_mirroring && value != old)
        applyLaunchAtLoginPreference();
}

void StoreSettings::mirrorLaunchAtLogin(bool enabled)
{
    // The former flag is put back rather than cleared, so a nested mirroring does not end the
    // outer one early.
    const bool wasMirroring = std::exchange(m_mirroring, true);
    setLaunchAtLogin(enabled);
    m_mirroring = wasMirroring;
}

void StoreSettings::readLaunchAtLoginFromSession()
{
    mirrorLaunchAtLogin(launchAtLoginFromSystem());
}

bool StoreSettings::launchAtLoginFromSystem() const
{
    // Any status other than enabled counts as off, even where the status word tells it apart from
    // plain off.
    return m_loginItems.status() == LoginItemStatus::enabled;
}

void StoreSettings::applyLaunchAtLoginPreference()
{
    // Suppose the user switches on, registering fails and the session still reports off: the field
    // goes from true back to false. That is a change too, so without the mirroring it would call
    // this method again and overwrite the failure text.
    if (const std::optional<QString> failure = LoginItemService::setEnabled(m_loginItems, m_launchAtLogin)) {
        setLoginItemStatus(u"ログイン起動: "_s + *failure);
        mirrorLaunchAtLogin(launchAtLoginFromSystem());
        // Comes after the mirroring, so that the document gets the value fallen back to and not
        // the one that failed.
        Q_EMIT saveRequested();
        return;
    }
    // Asked only after the switching, so the word describes the resulting state.
    const QString word = LoginItemService::statusWord(m_loginItems.status());
    setLoginItemStatus(m_launchAtLogin ? u"ログイン時に起動します（"_s + word + u"）"_s
                                       : u"ログイン起動をオフにしました"_s);
    DebugLog::store().info(u"launchAtLogin="_s + (m_launchAtLogin ? u"true"_s : u"false"_s) + u" status="_s +
                           word);
    Q_EMIT saveRequested();
}

void StoreSettings::refreshLoginItemStatus()
{
    mirrorLaunchAtLogin(launchAtLoginFromSystem());
    setLoginItemStatus(u"状態: "_s + LoginItemService::statusWord(m_loginItems.status()));
}

// =====================================================================================================
// Blocked applications
// =====================================================================================================

void StoreSettings::addBlockedApp(const BlockedApp &app)
{
    const auto listed = [&](const BlockedApp &entry) {
        return entry.id == app.id;
    };
    // Leaving before the write means that a duplicate neither replaces the entry nor causes a
    // save.
    if (std::any_of(m_blockedApps.cbegin(), m_blockedApps.cend(), listed))
        return;
    BlockedAppList apps = m_blockedApps;
    apps.append(app);
    setBlockedApps(apps);
}

void StoreSettings::removeBlockedApp(BlockedApp app)
{
    BlockedAppList apps = m_blockedApps;
    // Matches by id alone, so differing other fields do not matter: ids a, b with a removed leave
    // b.
    apps.removeIf([&](const BlockedApp &listed) { return listed.id == app.id; });
    setBlockedApps(apps);
}
