#pragma once

#include "AIProvider.h"
#include "BlockedApp.h"
#include "SavedSettings.h"
#include "StorePart.h"

#include <QString>

class LoginItemBackend;

// The plain settings and view flags that the settings window, the status menu and the panel's buttons set
// directly, with the blocked-application list and the login item. Saved ones write the document at every
// assignment.
class StoreSettings : public StorePart
{
    Q_OBJECT

    Q_PROPERTY(QString mediumGoal READ mediumGoal WRITE setMediumGoal NOTIFY mediumGoalChanged)
    Q_PROPERTY(bool isGhostMode READ isGhostMode WRITE setIsGhostMode NOTIFY isGhostModeChanged)
    Q_PROPERTY(bool isHardPinned READ isHardPinned WRITE setIsHardPinned NOTIFY isHardPinnedChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(
        QString loginItemStatus READ loginItemStatus WRITE setLoginItemStatus NOTIFY loginItemStatusChanged)
    Q_PROPERTY(
        bool isTodoListHidden READ isTodoListHidden WRITE setIsTodoListHidden NOTIFY isTodoListHiddenChanged)
    Q_PROPERTY(bool isFocusGuardEnabled READ isFocusGuardEnabled WRITE setIsFocusGuardEnabled NOTIFY
                   isFocusGuardEnabledChanged)
    Q_PROPERTY(BlockedAppList blockedApps READ blockedApps WRITE setBlockedApps NOTIFY blockedAppsChanged)
    Q_PROPERTY(bool isReorderKeyPressed READ isReorderKeyPressed WRITE setIsReorderKeyPressed NOTIFY
                   isReorderKeyPressedChanged)
    Q_PROPERTY(bool isCompletedSectionExpanded READ isCompletedSectionExpanded WRITE
                   setIsCompletedSectionExpanded NOTIFY isCompletedSectionExpandedChanged)
    Q_PROPERTY(bool isDeferredSectionExpanded READ isDeferredSectionExpanded WRITE
                   setIsDeferredSectionExpanded NOTIFY isDeferredSectionExpandedChanged)
    Q_PROPERTY(bool isQuadrantBoardVisible READ isQuadrantBoardVisible WRITE setIsQuadrantBoardVisible NOTIFY
                   isQuadrantBoardVisibleChanged)
    Q_PROPERTY(bool isQuadrantDropActive READ isQuadrantDropActive WRITE setIsQuadrantDropActive NOTIFY
                   isQuadrantDropActiveChanged)
    Q_PROPERTY(AIProvider selectedAIProvider READ selectedAIProvider WRITE setSelectedAIProvider NOTIFY
                   selectedAIProviderChanged)
    Q_PROPERTY(
        QString openRouterModel READ openRouterModel WRITE setOpenRouterModel NOTIFY openRouterModelChanged)
    Q_PROPERTY(bool codexIntegrationEnabled READ codexIntegrationEnabled WRITE setCodexIntegrationEnabled
                   NOTIFY codexIntegrationEnabledChanged)
    Q_PROPERTY(bool chatGPTIntegrationEnabled READ chatGPTIntegrationEnabled WRITE
                   setChatGPTIntegrationEnabled NOTIFY chatGPTIntegrationEnabledChanged)
    Q_PROPERTY(bool ollamaIntegrationEnabled READ ollamaIntegrationEnabled WRITE setOllamaIntegrationEnabled
                   NOTIFY ollamaIntegrationEnabledChanged)
    Q_PROPERTY(QString ollamaBaseURL READ ollamaBaseURL WRITE setOllamaBaseURL NOTIFY ollamaBaseURLChanged)
    Q_PROPERTY(bool autoSortAfterAdding READ autoSortAfterAdding WRITE setAutoSortAfterAdding NOTIFY
                   autoSortAfterAddingChanged)

public:
    // The login item is registered and read through `loginItems`.
    explicit StoreSettings(LoginItemBackend &loginItems, QObject *parent = nullptr);

    // The medium-term goal of the GOAL card, also sent with every AI request.
    QString mediumGoal() const { return m_mediumGoal; }
    void setMediumGoal(const QString &value);
    bool isGhostMode() const { return m_isGhostMode; }
    void setIsGhostMode(bool value);
    bool isHardPinned() const { return m_isHardPinned; }
    void setIsHardPinned(bool value);
    // Read back from the desktop session; the user's switching registers or unregisters (see
    // applyLaunchAtLoginPreference()).
    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool value);
    QString loginItemStatus() const { return m_loginItemStatus; }
    void setLoginItemStatus(const QString &value);
    // The NOW-only mode.
    bool isTodoListHidden() const { return m_isTodoListHidden; }
    void setIsTodoListHidden(bool value);
    bool isFocusGuardEnabled() const { return m_isFocusGuardEnabled; }
    void setIsFocusGuardEnabled(bool value);
    // The applications the focus guard blocks, in the order of adding; ids are unique.
    const BlockedAppList &blockedApps() const { return m_blockedApps; }
    void setBlockedApps(const BlockedAppList &value);
    bool isReorderKeyPressed() const { return m_isReorderKeyPressed; }
    void setIsReorderKeyPressed(bool value);
    bool isCompletedSectionExpanded() const { return m_isCompletedSectionExpanded; }
    void setIsCompletedSectionExpanded(bool value);
    bool isDeferredSectionExpanded() const { return m_isDeferredSectionExpanded; }
    void setIsDeferredSectionExpanded(bool value);
    bool isQuadrantBoardVisible() const { return m_isQuadrantBoardVisible; }
    void setIsQuadrantBoardVisible(bool value);
    // A row is being dragged, so the board is shown as a drop target.
    bool isQuadrantDropActive() const { return m_isQuadrantDropActive; }
    void setIsQuadrantDropActive(bool value);
    // Remembered and shown only: every AI request goes to OpenRouter.
    AIProvider selectedAIProvider() const { return m_selectedAIProvider; }
    void setSelectedAIProvider(AIProvider value);
    QString openRouterModel() const { return m_openRouterModel; }
    void setOpenRouterModel(const QString &value);
    bool codexIntegrationEnabled() const { return m_codexIntegrationEnabled; }
    void setCodexIntegrationEnabled(bool value);
    bool chatGPTIntegrationEnabled() const { return m_chatGPTIntegrationEnabled; }
    void setChatGPTIntegrationEnabled(bool value);
    bool ollamaIntegrationEnabled() const { return m_ollamaIntegrationEnabled; }
    void setOllamaIntegrationEnabled(bool value);
    QString ollamaBaseURL() const { return m_ollamaBaseURL; }
    void setOllamaBaseURL(const QString &value);
    // Adding a top-level task starts the AI priority sort.
    bool autoSortAfterAdding() const { return m_autoSortAfterAdding; }
    void setAutoSortAfterAdding(bool value);

    // Applies launchAtLogin to the desktop session and reports the outcome in loginItemStatus; on failure
    // the switch falls back to what the session reports. Saves.
    void applyLaunchAtLoginPreference();
    // Mirrors the session's registration into launchAtLogin and loginItemStatus; registers nothing and
    // saves nothing.
    void refreshLoginItemStatus();
    // Mirrors the session's registration into launchAtLogin alone, as loading does.
    void readLaunchAtLoginFromSession();
    // Appends `app`, unless an application with its id is listed already: that entry is left as it is.
    void addBlockedApp(const BlockedApp &app);
    // Removes every entry with the id of `app` and writes the list back (saving also when none matched).
    void removeBlockedApp(BlockedApp app);

Q_SIGNALS:
    void mediumGoalChanged();
    void isGhostModeChanged();
    void isHardPinnedChanged();
    void launchAtLoginChanged();
    void loginItemStatusChanged();
    void isTodoListHiddenChanged();
    void isFocusGuardEnabledChanged();
    void blockedAppsChanged();
    void isReorderKeyPressedChanged();
    void isCompletedSectionExpandedChanged();
    void isDeferredSectionExpandedChanged();
    void isQuadrantBoardVisibleChanged();
    void isQuadrantDropActiveChanged();
    void selectedAIProviderChanged();
    void openRouterModelChanged();
    void codexIntegrationEnabledChanged();
    void chatGPTIntegrationEnabledChanged();
    void ollamaIntegrationEnabledChanged();
    void ollamaBaseURLChanged();
    void autoSortAfterAddingChanged();

private:
    bool launchAtLoginFromSystem() const;
    // Sets launchAtLogin without acting on the session.
    void mirrorLaunchAtLogin(bool enabled);

    LoginItemBackend &m_loginItems;
    QString m_mediumGoal = SavedSettings::mediumGoal.defaultValue();
    bool m_isGhostMode = false;
    bool m_isHardPinned = SavedSettings::isHardPinned.defaultValue();
    bool m_launchAtLogin = SavedSettings::launchAtLogin.defaultValue();
    QString m_loginItemStatus;
    bool m_isTodoListHidden = SavedSettings::isTodoListHidden.defaultValue();
    bool m_isFocusGuardEnabled = SavedSettings::isFocusGuardEnabled.defaultValue();
    BlockedAppList m_blockedApps = SavedSettings::blockedApps.defaultValue();
    bool m_isReorderKeyPressed = false;
    bool m_isCompletedSectionExpanded = SavedSettings::isCompletedSectionExpanded.defaultValue();
    bool m_isDeferredSectionExpanded = SavedSettings::isDeferredSectionExpanded.defaultValue();
    bool m_isQuadrantBoardVisible = SavedSettings::isQuadrantBoardVisible.defaultValue();
    bool m_isQuadrantDropActive = false;
    AIProvider m_selectedAIProvider = SavedSettings::selectedAIProvider.defaultValue();
    QString m_openRouterModel = SavedSettings::openRouterModel.defaultValue();
    bool m_codexIntegrationEnabled = SavedSettings::codexIntegrationEnabled.defaultValue();
    bool m_chatGPTIntegrationEnabled = SavedSettings::chatGPTIntegrationEnabled.defaultValue();
    bool m_ollamaIntegrationEnabled = SavedSettings::ollamaIntegrationEnabled.defaultValue();
    QString m_ollamaBaseURL = SavedSettings::ollamaBaseURL.defaultValue();
    bool m_autoSortAfterAdding = SavedSettings::autoSortAfterAdding.defaultValue();
    // True while launchAtLogin follows the session rather than the user.
    bool m_mirroring = false;
};
