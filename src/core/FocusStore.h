#pragma once

#include "AIAssistant.h"
#include "ApiKeySetting.h"
#include "FocusStoreServices.h"
#include "InboxQueue.h"
#include "PomodoroCountdown.h"
#include "SaveBatching.h"
#include "StorePersistence.h"
#include "StoreSettings.h"
#include "TaskListState.h"

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <memory>
#include <optional>

class QTimer;

// The one observable store of the process: the task list and the NOW id, the goal, the countdown, every
// setting, the inbox items, the status line and the undo history. Views never assign `tasks`: every change
// of the list goes through an operation, which records an undo step first. Settings and view flags are set
// directly on their properties.
//
// Every setter stores the value, writes the whole saved document when the property is saved (also when the
// value did not change), then emits its NOTIFY signal and storeChanged(). Nothing is written while the
// saved state is being restored or when the store was made without persistence.
class FocusStore : public QObject
{
    Q_OBJECT

    Q_PROPERTY(TaskList tasks READ tasks WRITE setTasks NOTIFY tasksChanged)
    Q_PROPERTY(
        std::optional<QUuid> activeTaskID READ activeTaskID WRITE setActiveTaskID NOTIFY activeTaskIDChanged)
    Q_PROPERTY(QString mediumGoal READ mediumGoal WRITE setMediumGoal NOTIFY mediumGoalChanged)
    Q_PROPERTY(
        int remainingSeconds READ remainingSeconds WRITE setRemainingSeconds NOTIFY remainingSecondsChanged)
    Q_PROPERTY(bool isTimerRunning READ isTimerRunning WRITE setIsTimerRunning NOTIFY isTimerRunningChanged)
    Q_PROPERTY(PomodoroPhase timerPhase READ timerPhase WRITE setTimerPhase NOTIFY timerPhaseChanged)
    Q_PROPERTY(int workDurationMinutes READ workDurationMinutes WRITE setWorkDurationMinutes NOTIFY
                   workDurationMinutesChanged)
    Q_PROPERTY(int breakDurationMinutes READ breakDurationMinutes WRITE setBreakDurationMinutes NOTIFY
                   breakDurationMinutesChanged)
    Q_PROPERTY(bool sprintNudgesEnabled READ sprintNudgesEnabled WRITE setSprintNudgesEnabled NOTIFY
                   sprintNudgesEnabledChanged)
    Q_PROPERTY(bool alwaysShowMenubarTimer READ alwaysShowMenubarTimer WRITE setAlwaysShowMenubarTimer NOTIFY
                   alwaysShowMenubarTimerChanged)
    Q_PROPERTY(bool isGhostMode READ isGhostMode WRITE setIsGhostMode NOTIFY isGhostModeChanged)
    Q_PROPERTY(bool isHardPinned READ isHardPinned WRITE setIsHardPinned NOTIFY isHardPinnedChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(
        QString loginItemStatus READ loginItemStatus WRITE setLoginItemStatus NOTIFY loginItemStatusChanged)
    Q_PROPERTY(std::optional<QUuid> subtaskComposerParentID READ subtaskComposerParentID WRITE
                   setSubtaskComposerParentID NOTIFY subtaskComposerParentIDChanged)
    Q_PROPERTY(
        bool isTodoListHidden READ isTodoListHidden WRITE setIsTodoListHidden NOTIFY isTodoListHiddenChanged)
    Q_PROPERTY(bool isFocusGuardEnabled READ isFocusGuardEnabled WRITE setIsFocusGuardEnabled NOTIFY
                   isFocusGuardEnabledChanged)
    Q_PROPERTY(BlockedAppList blockedApps READ blockedApps WRITE setBlockedApps NOTIFY blockedAppsChanged)
    Q_PROPERTY(bool isSortingTasks READ isSortingTasks WRITE setIsSortingTasks NOTIFY isSortingTasksChanged)
    Q_PROPERTY(QString sortStatus READ sortStatus WRITE setSortStatus NOTIFY sortStatusChanged)
    Q_PROPERTY(
        QString apiImportStatus READ apiImportStatus WRITE setApiImportStatus NOTIFY apiImportStatusChanged)
    Q_PROPERTY(int composerFocusToken READ composerFocusToken WRITE setComposerFocusToken NOTIFY
                   composerFocusTokenChanged)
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
    Q_PROPERTY(std::optional<DeletionSnapshot> pendingUndo READ pendingUndo WRITE setPendingUndo NOTIFY
                   pendingUndoChanged)
    Q_PROPERTY(AIProvider selectedAIProvider READ selectedAIProvider WRITE setSelectedAIProvider NOTIFY
                   selectedAIProviderChanged)
    Q_PROPERTY(
        QString apiKeyOverride READ apiKeyOverride WRITE setApiKeyOverride NOTIFY apiKeyOverrideChanged)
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
    Q_PROPERTY(QList<InboxItem> inboxItems READ inboxItems WRITE setInboxItems NOTIFY inboxItemsChanged)

public:
    using DeletionSnapshot = ::DeletionSnapshot;

    // The user-defaults key of the saved document.
    static constexpr QLatin1StringView storageKey = StorePersistence::storageKey;
    // The keychain account under which the API key is kept.
    static constexpr QLatin1StringView apiKeyAccount = ApiKeySetting::account;
    static constexpr QLatin1StringView defaultOpenRouterModel = StoreSettings::defaultOpenRouterModel;
    static constexpr QLatin1StringView defaultOllamaBaseURL = StoreSettings::defaultOllamaBaseURL;

    // With loadSavedState false nothing is read or written (no document, no keychain) and the store starts
    // empty; monitorInbox starts the inbox folder watcher.
    explicit FocusStore(bool loadSavedState = true, bool monitorInbox = true,
                        FocusStoreServices services = {}, QObject *parent = nullptr);
    ~FocusStore() override;

    // ---- Published properties -------------------------------------------------------------------------

    const TaskList &tasks() const { return m_tasks->tasks(); }
    void setTasks(const TaskList &tasks);
    std::optional<QUuid> activeTaskID() const { return m_tasks->activeTaskID(); }
    void setActiveTaskID(std::optional<QUuid> id);
    QString mediumGoal() const { return m_settings->mediumGoal(); }
    void setMediumGoal(const QString &goal);

    int remainingSeconds() const { return m_countdown->remainingSeconds(); }
    void setRemainingSeconds(int seconds);
    bool isTimerRunning() const { return m_countdown->isTimerRunning(); }
    void setIsTimerRunning(bool running);
    PomodoroPhase timerPhase() const { return m_countdown->timerPhase(); }
    void setTimerPhase(PomodoroPhase phase);
    int workDurationMinutes() const { return m_countdown->workDurationMinutes(); }
    void setWorkDurationMinutes(int minutes);
    int breakDurationMinutes() const { return m_countdown->breakDurationMinutes(); }
    void setBreakDurationMinutes(int minutes);
    bool sprintNudgesEnabled() const { return m_countdown->sprintNudgesEnabled(); }
    void setSprintNudgesEnabled(bool enabled);
    bool alwaysShowMenubarTimer() const { return m_countdown->alwaysShowMenubarTimer(); }
    void setAlwaysShowMenubarTimer(bool enabled);

    bool isGhostMode() const { return m_settings->isGhostMode(); }
    void setIsGhostMode(bool ghost);
    bool isHardPinned() const { return m_settings->isHardPinned(); }
    void setIsHardPinned(bool pinned);
    bool launchAtLogin() const { return m_settings->launchAtLogin(); }
    void setLaunchAtLogin(bool enabled);
    QString loginItemStatus() const { return m_settings->loginItemStatus(); }
    void setLoginItemStatus(const QString &status);
    std::optional<QUuid> subtaskComposerParentID() const { return m_subtaskComposerParentID; }
    void setSubtaskComposerParentID(std::optional<QUuid> id);
    bool isTodoListHidden() const { return m_settings->isTodoListHidden(); }
    void setIsTodoListHidden(bool hidden);
    bool isFocusGuardEnabled() const { return m_settings->isFocusGuardEnabled(); }
    void setIsFocusGuardEnabled(bool enabled);
    const BlockedAppList &blockedApps() const { return m_settings->blockedApps(); }
    void setBlockedApps(const BlockedAppList &apps);
    bool isSortingTasks() const { return m_assistant->isSortingTasks(); }
    void setIsSortingTasks(bool sorting);
    // The status line; empty means no message.
    QString sortStatus() const { return m_sortStatus; }
    // A direct write: it neither starts nor cancels the clearing of the line (see flashStatus()).
    void setSortStatus(const QString &status);
    QString apiImportStatus() const { return m_apiKey->apiImportStatus(); }
    void setApiImportStatus(const QString &status);
    // Only ever grows by one; the panel gives its composer the keyboard focus at each change.
    int composerFocusToken() const { return m_composerFocusToken; }
    void setComposerFocusToken(int token);
    bool isReorderKeyPressed() const { return m_settings->isReorderKeyPressed(); }
    void setIsReorderKeyPressed(bool pressed);
    bool isCompletedSectionExpanded() const { return m_settings->isCompletedSectionExpanded(); }
    void setIsCompletedSectionExpanded(bool expanded);
    bool isDeferredSectionExpanded() const { return m_settings->isDeferredSectionExpanded(); }
    void setIsDeferredSectionExpanded(bool expanded);
    bool isQuadrantBoardVisible() const { return m_settings->isQuadrantBoardVisible(); }
    void setIsQuadrantBoardVisible(bool visible);
    bool isQuadrantDropActive() const { return m_settings->isQuadrantDropActive(); }
    void setIsQuadrantDropActive(bool active);
    // The delete-undo offer: present only while the newest undo step is the deletion that made it.
    const std::optional<DeletionSnapshot> &pendingUndo() const { return m_tasks->pendingUndo(); }
    void setPendingUndo(const std::optional<DeletionSnapshot> &offer);

    AIProvider selectedAIProvider() const { return m_settings->selectedAIProvider(); }
    void setSelectedAIProvider(AIProvider provider);
    // Kept in the keychain, never in the document. Writes are ordered: the last value set is the one stored;
    // an empty value removes the keychain item.
    QString apiKeyOverride() const { return m_apiKey->apiKeyOverride(); }
    void setApiKeyOverride(const QString &key);
    QString openRouterModel() const { return m_settings->openRouterModel(); }
    void setOpenRouterModel(const QString &model);
    bool codexIntegrationEnabled() const { return m_settings->codexIntegrationEnabled(); }
    void setCodexIntegrationEnabled(bool enabled);
    bool chatGPTIntegrationEnabled() const { return m_settings->chatGPTIntegrationEnabled(); }
    void setChatGPTIntegrationEnabled(bool enabled);
    bool ollamaIntegrationEnabled() const { return m_settings->ollamaIntegrationEnabled(); }
    void setOllamaIntegrationEnabled(bool enabled);
    QString ollamaBaseURL() const { return m_settings->ollamaBaseURL(); }
    void setOllamaBaseURL(const QString &url);
    bool autoSortAfterAdding() const { return m_settings->autoSortAfterAdding(); }
    void setAutoSortAfterAdding(bool enabled);
    // Oldest first.
    const QList<InboxItem> &inboxItems() const { return m_inbox->inboxItems(); }
    void setInboxItems(const QList<InboxItem> &items);

    // ---- Queries (computed afresh at every call) ------------------------------------------------------

    // The NOW task: the task named by activeTaskID when it is open, else the first open task in list order
    // (a subtask counts), else none. Never writes activeTaskID.
    std::optional<TaskItem> activeTask() const;
    // Top-level tasks that are neither done nor deferred.
    int openTaskCount() const;
    // Tasks of any level completed at or after the local start of today.
    int completedTodayCount() const;
    // Top-level tasks that are deferred and not done.
    TaskList deferredTasks() const;
    // The TODO list's rows: each open top-level task, followed, when expanded, by its subtasks that are not
    // deferred (done ones included).
    TaskList visibleTasks() const;
    // Every task whose parent is `parentID`, whatever its state.
    TaskList childTasks(const QUuid &parentID) const;
    // Top-level tasks that are done, deferred ones included.
    TaskList completedTasks() const;
    TaskList topLevelTasks() const;

    // ---- View flags -----------------------------------------------------------------------------------

    void exitGhostMode();
    // Shows the list, switches the composer to new top-level tasks and moves the focus token.
    void requestTodoInput();
    // Shows the list, expands `task` and points the composer at it. Ignored for a subtask or a deferred task.
    void beginAddSubtask(TaskItem task);

    // ---- Task operations ------------------------------------------------------------------------------
    // Input that does not fit (an empty title, a task no longer in the list, a task in the wrong state) is
    // ignored silently and records no undo step. A task argument is looked up by id.
    // Task, inbox-item and blocked-app arguments are taken by value: callers hand in elements of the store's
    // own lists, which the operation replaces while it still reads them.

    // Adds a top-level task at the top, or, with a parent (the argument, else the composer's), a subtask.
    void addTask(const QString &title, bool makeActive = false, std::optional<QUuid> parentID = {});
    // Places the subtask behind the parent's existing subtasks and expands the parent.
    void addSubtask(const QUuid &parentID, const QString &title);
    void deferTask(TaskItem task, TaskQuadrant quadrant);
    void restoreDeferredTask(TaskItem task);
    void setQuadrant(TaskQuadrant quadrant, TaskItem task);
    void toggleDone(TaskItem task);
    void setActive(TaskItem task);
    // Records no undo step.
    void toggleExpanded(TaskItem task);
    void updateTaskTitle(TaskItem task, const QString &title);
    // Removes the task with its subtasks and offers the step back (pendingUndo).
    void deleteTask(TaskItem task);
    // Removes every done task; an open subtask of a removed parent becomes top-level in place.
    void clearCompleted();

    // ---- Undo, redo and the status line ---------------------------------------------------------------

    // Whole snapshots of the list and the NOW id. The histories publish nothing of their own: observers
    // re-read canUndo()/canRedo() on storeChanged().
    void undo();
    void redo();
    bool canUndo() const { return m_tasks->canUndo(); }
    bool canRedo() const { return m_tasks->canRedo(); }
    // Shows `message` and clears it six seconds later, together with the delete-undo offer. A newer flash
    // restarts the six seconds.
    void flashStatus(const QString &message);

    // ---- Drag reordering ------------------------------------------------------------------------------
    // A drag is beginTaskReorder(), any number of moveTask(), then endTaskReorder() (one undo step when
    // anything changed) or cancelTaskReorder() (the list as it was).

    void beginTaskReorder();
    // Moves the dragged family directly before the target's family, or behind it with placeAfter. Only
    // top-level tasks that are not deferred move or serve as targets. Records no undo step; a move that
    // changes nothing writes nothing.
    void moveTask(const QUuid &draggedID, const QUuid &targetID, bool placeAfter);
    // Also the way to drop a drag that will never be released (the panel hid, the row vanished): the list
    // goes back and no snapshot is left for a later cancel.
    void cancelTaskReorder();
    void endTaskReorder();
    bool isReorderingTasks() const { return m_tasks->isReorderingTasks(); }

    // ---- Login item and blocked applications ----------------------------------------------------------

    // Applies launchAtLogin to the desktop session and reports the outcome in loginItemStatus; on failure
    // the switch falls back to what the session reports. Saves.
    void applyLaunchAtLoginPreference();
    // Mirrors the session's registration into launchAtLogin and loginItemStatus; registers nothing and
    // saves nothing.
    void refreshLoginItemStatus();
    // Lists the application of the desktop entry at `url` (a file URL): named by its localized Name, else
    // Name, else the file's base name; identified by its desktop-file id, else by the file's path. An
    // application already listed under that id is left as it is.
    void addBlockedApp(const QUrl &url);
    // Removes every entry with the id of `app` and writes the list back (saving also when none matched).
    void removeBlockedApp(BlockedApp app);
    // ---- Pomodoro countdown ---------------------------------------------------------------------------
    // A work phase and a short break. A work phase that runs out starts the break by itself; a break that
    // runs out leaves a full, stopped work phase for the user to start.

    // The current phase's full length.
    int phaseDurationSeconds() const;
    // remainingSeconds as minutes and seconds, "25:00", "00:59", "90:00".
    QString remainingText() const;
    // Urgent only in a work phase that has begun; a paused one with little time left counts too.
    TimerUrgency timerUrgency() const;
    // The NOW task's title for the status item, cut to 16 characters and "…" from 19 characters on.
    QString statusBarNowTitle() const;
    // Whether the status item shows the countdown instead of the NOW title.
    bool shouldShowMenubarTimer() const;

    // Starts or resumes the current phase; an expired phase is refilled first.
    void startPomodoro();
    // Stops the countdown, keeping the phase and the time left.
    void pauseTimer();
    // Each of these stops the countdown and sets up a full, stopped phase.
    void resetPomodoro();
    void skipBreakToWork();
    void startBreakSession();
    // One firing of the one-second timer. Also the way to drive the countdown without waiting for a clock.
    void tick();

    // ---- Inbox ----------------------------------------------------------------------------------------
    // Other tools drop JSON files into the inbox folder; each valid file is an inbox item until it is
    // approved into the task list or dismissed, and either way its file is deleted.

    // Reads the folder again. Files not seen at the previous rescan are announced when notifyNewItems is set.
    void reloadInbox(bool notifyNewItems);
    // Adds the item's text as a new top-level task (also while the composer is adding a subtask).
    void approveInboxItem(InboxItem item, bool makeActive = false);
    // Adds every item, oldest first, so that the newest ends at the top of the list.
    void approveAllInboxItems();
    // Deletes the item's file; records no undo step.
    void dismissInboxItem(InboxItem item);
    void dismissAllInboxItems();
    // ---- AI help --------------------------------------------------------------------------------------
    // Requests return at once; `done` runs later on the main thread, never inside the call, and not at all
    // once `context` is gone. Goal, key setting and model are read when the request starts.

    // A chat answer about the open tasks of every level, in list order.
    void askAssistant(const QString &prompt, QObject *context, AITaskClient::Done<QString> done);
    // A priority order of the open top-level tasks; notEnoughTasks, without a request, below two of them.
    // The stored NOW id is sent as it is.
    void proposePriorityOrderWithLLM(QObject *context, AITaskClient::Done<QList<QUuid>> done);
    // Subtask titles for `task` as passed, untested.
    void proposeSubtasksWithLLM(TaskItem task, QObject *context, AITaskClient::Done<QStringList> done);
    // Reorders the current list by the ordering rule; one undo step, and only when the order changes.
    void applyPriorityOrder(const QList<QUuid> &orderedIDs);
    // Replaces every subtask of the top-level task `parentID` with at most six trimmed, non-empty titles and
    // collapses it; one undo step. Nothing happens for a subtask, a missing task or no usable title.
    void insertSubtasks(const QStringList &titles, const QUuid &parentID);
    // The background sort and split of the panel and the settings. They share isSortingTasks: while it is
    // set both are ignored. The work starts after the current event, so tasks added in the same event (an
    // approve-all of the inbox) are all sent; the flag is cleared once the result is shown.
    void prioritizeTasksWithLLM();
    void splitTaskWithLLM(TaskItem task);
    // Imports the key from the 1Password tool into apiKeyOverride, reporting in apiImportStatus; the text
    // says whether the keyring took the key or it works for this run only.
    void importOpenRouterKeyFromOnePassword();

Q_SIGNALS:
    // After any change of any published property, and after the undo or redo history changed. Observers
    // that redraw the whole store listen to this one.
    void storeChanged();

    void tasksChanged();
    void activeTaskIDChanged();
    void mediumGoalChanged();
    void remainingSecondsChanged();
    void isTimerRunningChanged();
    void timerPhaseChanged();
    void workDurationMinutesChanged();
    void breakDurationMinutesChanged();
    void sprintNudgesEnabledChanged();
    void alwaysShowMenubarTimerChanged();
    void isGhostModeChanged();
    void isHardPinnedChanged();
    void launchAtLoginChanged();
    void loginItemStatusChanged();
    void subtaskComposerParentIDChanged();
    void isTodoListHiddenChanged();
    void isFocusGuardEnabledChanged();
    void blockedAppsChanged();
    void isSortingTasksChanged();
    void sortStatusChanged();
    void apiImportStatusChanged();
    void composerFocusTokenChanged();
    void isReorderKeyPressedChanged();
    void isCompletedSectionExpandedChanged();
    void isDeferredSectionExpandedChanged();
    void isQuadrantBoardVisibleChanged();
    void isQuadrantDropActiveChanged();
    void pendingUndoChanged();
    void selectedAIProviderChanged();
    void apiKeyOverrideChanged();
    void openRouterModelChanged();
    void codexIntegrationEnabledChanged();
    void chatGPTIntegrationEnabledChanged();
    void ollamaIntegrationEnabledChanged();
    void ollamaBaseURLChanged();
    void autoSortAfterAddingChanged();
    void inboxItemsChanged();

private:
    template<typename T>
    void assign(T &field, const T &value, void (FocusStore::*changed)());
    void forwardSignals();
    void clearStatusAndOffer();

    // Collaborators the store made itself, when none were handed in.
    std::unique_ptr<SoundPlayer> m_ownedSound;
    Clock *m_clock = nullptr;

    SaveBatching m_batching;
    TaskListState *m_tasks = nullptr;
    StoreSettings *m_settings = nullptr;
    ApiKeySetting *m_apiKey = nullptr;
    PomodoroCountdown *m_countdown = nullptr;
    InboxQueue *m_inbox = nullptr;
    AIAssistant *m_assistant = nullptr;
    StorePersistence *m_persistence = nullptr;

    std::optional<QUuid> m_subtaskComposerParentID;
    QString m_sortStatus;
    int m_composerFocusToken = 0;
    // The pending clearing of the status line.
    QTimer *m_statusClearTimer = nullptr;
};
