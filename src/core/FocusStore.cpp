#include "FocusStore.h"

#include "AppNotifier.h"
#include "DebugLog.h"
#include "InboxWatcher.h"
#include "JsonValues.h"
#include "KeychainSecureStore.h"
#include "LoginItemService.h"
#include "OpenRouterTaskSorter.h"
#include "PlatformFactory.h"
#include "SettingsStateStorage.h"
#include "SoundPlayer.h"
#include "SystemClock.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStatusClearDelayMs = 6000;

} // namespace

FocusStore::FocusStore(bool loadSavedState, bool monitorInbox, FocusStoreServices services, QObject *parent)
    : QObject(parent)
{
    m_clock = services.clock ? services.clock : new SystemClock(this);
    LoginItemBackend *loginItems = services.loginItems ? services.loginItems : &LoginItemService::shared();
    Notifier *notifier = services.notifier ? services.notifier : &AppNotifier::shared();
    SoundPlayer *sound = services.sound;
    if (!sound) {
        m_ownedSound = PlatformFactory::createSoundPlayer();
        sound = m_ownedSound.get();
    }
    AITaskClient *ai = services.ai ? services.ai : new OpenRouterTaskSorter(this);
    // Without persistence the user's settings and keyring are never opened at all.
    StateStorage *storage = nullptr;
    SecureStore *keyring = nullptr;
    if (loadSavedState) {
        storage = services.storage ? services.storage : new SettingsStateStorage(this);
        keyring = services.secureStore ? services.secureStore
                                       : new KeychainSecureStore(QString(apiKeyAccount), this);
    }

    m_tasks = new TaskListState(*m_clock, m_batching, this);
    m_settings = new StoreSettings(*loginItems, this);
    m_apiKey = new ApiKeySetting(keyring, *ai, this);
    m_countdown = new PomodoroCountdown(*m_tasks, *notifier, *sound, this);
    m_inbox = new InboxQueue(services.inboxDirectory.isEmpty() ? InboxWatcher::inboxDirectory()
                                                               : services.inboxDirectory,
                             *notifier, this);
    m_assistant = new AIAssistant(*m_tasks, *m_settings, *m_apiKey, *ai, this);
    m_persistence = new StorePersistence(storage, *m_clock, m_batching,
                                         {*m_tasks, *m_countdown, *m_settings, *m_apiKey}, this);

    m_statusClearTimer = new QTimer(this);
    m_statusClearTimer->setObjectName(u"statusClearTimer"_s);
    m_statusClearTimer->setSingleShot(true);
    m_statusClearTimer->setInterval(kStatusClearDelayMs);
    connect(m_statusClearTimer, &QTimer::timeout, this, &FocusStore::clearStatusAndOffer);
    forwardSignals();

    if (loadSavedState)
        m_persistence->load();
    if (monitorInbox)
        m_inbox->start();
}

FocusStore::~FocusStore() = default;

void FocusStore::forwardSignals()
{
    for (StorePart *part : std::initializer_list<StorePart *>{m_tasks, m_settings, m_apiKey, m_countdown,
                                                              m_inbox, m_assistant}) {
        connect(part, &StorePart::statusFlashed, this, &FocusStore::flashStatus);
        connect(part, &StorePart::changed, this, &FocusStore::storeChanged);
    }
    connect(m_assistant, &AIAssistant::statusTextSet, this, &FocusStore::setSortStatus);
    connect(m_apiKey, &ApiKeySetting::apiImportStatusChanged, this, &FocusStore::apiImportStatusChanged);
    connect(m_apiKey, &ApiKeySetting::apiKeyOverrideChanged, this, &FocusStore::apiKeyOverrideChanged);
    connect(m_assistant, &AIAssistant::isSortingTasksChanged, this, &FocusStore::isSortingTasksChanged);
    connect(m_countdown, &PomodoroCountdown::remainingSecondsChanged, this,
            &FocusStore::remainingSecondsChanged);
    connect(m_countdown, &PomodoroCountdown::isTimerRunningChanged, this, &FocusStore::isTimerRunningChanged);
    connect(m_countdown, &PomodoroCountdown::timerPhaseChanged, this, &FocusStore::timerPhaseChanged);
    connect(m_countdown, &PomodoroCountdown::workDurationMinutesChanged, this,
            &FocusStore::workDurationMinutesChanged);
    connect(m_countdown, &PomodoroCountdown::breakDurationMinutesChanged, this,
            &FocusStore::breakDurationMinutesChanged);
    connect(m_countdown, &PomodoroCountdown::sprintNudgesEnabledChanged, this,
            &FocusStore::sprintNudgesEnabledChanged);
    connect(m_countdown, &PomodoroCountdown::alwaysShowMenubarTimerChanged, this,
            &FocusStore::alwaysShowMenubarTimerChanged);
    connect(m_inbox, &InboxQueue::inboxItemsChanged, this, &FocusStore::inboxItemsChanged);
    connect(m_settings, &StoreSettings::mediumGoalChanged, this, &FocusStore::mediumGoalChanged);
    connect(m_settings, &StoreSettings::isGhostModeChanged, this, &FocusStore::isGhostModeChanged);
    connect(m_settings, &StoreSettings::isHardPinnedChanged, this, &FocusStore::isHardPinnedChanged);
    connect(m_settings, &StoreSettings::launchAtLoginChanged, this, &FocusStore::launchAtLoginChanged);
    connect(m_settings, &StoreSettings::loginItemStatusChanged, this, &FocusStore::loginItemStatusChanged);
    connect(m_settings, &StoreSettings::isTodoListHiddenChanged, this, &FocusStore::isTodoListHiddenChanged);
    connect(m_settings, &StoreSettings::isFocusGuardEnabledChanged, this,
            &FocusStore::isFocusGuardEnabledChanged);
    connect(m_settings, &StoreSettings::blockedAppsChanged, this, &FocusStore::blockedAppsChanged);
    connect(m_settings, &StoreSettings::isReorderKeyPressedChanged, this,
            &FocusStore::isReorderKeyPressedChanged);
    connect(m_settings, &StoreSettings::isCompletedSectionExpandedChanged, this,
            &FocusStore::isCompletedSectionExpandedChanged);
    connect(m_settings, &StoreSettings::isDeferredSectionExpandedChanged, this,
            &FocusStore::isDeferredSectionExpandedChanged);
    connect(m_settings, &StoreSettings::isQuadrantBoardVisibleChanged, this,
            &FocusStore::isQuadrantBoardVisibleChanged);
    connect(m_settings, &StoreSettings::isQuadrantDropActiveChanged, this,
            &FocusStore::isQuadrantDropActiveChanged);
    connect(m_settings, &StoreSettings::selectedAIProviderChanged, this,
            &FocusStore::selectedAIProviderChanged);
    connect(m_settings, &StoreSettings::openRouterModelChanged, this, &FocusStore::openRouterModelChanged);
    connect(m_settings, &StoreSettings::codexIntegrationEnabledChanged, this,
            &FocusStore::codexIntegrationEnabledChanged);
    connect(m_settings, &StoreSettings::chatGPTIntegrationEnabledChanged, this,
            &FocusStore::chatGPTIntegrationEnabledChanged);
    connect(m_settings, &StoreSettings::ollamaIntegrationEnabledChanged, this,
            &FocusStore::ollamaIntegrationEnabledChanged);
    connect(m_settings, &StoreSettings::ollamaBaseURLChanged, this, &FocusStore::ollamaBaseURLChanged);
    connect(m_settings, &StoreSettings::autoSortAfterAddingChanged, this,
            &FocusStore::autoSortAfterAddingChanged);
    connect(m_tasks, &TaskListState::tasksChanged, this, &FocusStore::tasksChanged);
    connect(m_tasks, &TaskListState::activeTaskIDChanged, this, &FocusStore::activeTaskIDChanged);
    connect(m_tasks, &TaskListState::pendingUndoChanged, this, &FocusStore::pendingUndoChanged);
}

template<typename T>
void FocusStore::assign(T &field, const T &value, void (FocusStore::*changed)())
{
    field = value;
    Q_EMIT(this->*changed)();
    Q_EMIT storeChanged();
}

// =====================================================================================================
// The store's own state: the composer and the status line
// =====================================================================================================

void FocusStore::setSubtaskComposerParentID(std::optional<QUuid> id)
{
    assign(m_subtaskComposerParentID, id, &FocusStore::subtaskComposerParentIDChanged);
}

void FocusStore::setSortStatus(const QString &status)
{
    assign(m_sortStatus, status, &FocusStore::sortStatusChanged);
}

void FocusStore::setComposerFocusToken(int token)
{
    assign(m_composerFocusToken, token, &FocusStore::composerFocusTokenChanged);
}

void FocusStore::flashStatus(const QString &message)
{
    setSortStatus(message);
    // start() on a running timer restarts it: the older clearing is cancelled.
    m_statusClearTimer->start();
}

void FocusStore::clearStatusAndOffer()
{
    setSortStatus(QString());
    m_tasks->withdrawOffer();
}

// =====================================================================================================
// Rules across the parts
// =====================================================================================================

void FocusStore::exitGhostMode()
{
    if (!m_settings->isGhostMode())
        return;
    m_settings->setIsGhostMode(false);
    DebugLog::ui().info(u"exited ghost mode"_s);
}

void FocusStore::requestTodoInput()
{
    const SaveBatching::Batch batch(m_batching);
    m_settings->setIsTodoListHidden(false);
    setSubtaskComposerParentID(std::nullopt);
    setComposerFocusToken(m_composerFocusToken + 1);
}

void FocusStore::beginAddSubtask(TaskItem task)
{
    const SaveBatching::Batch batch(m_batching);
    if (task.parentID || task.isDeferred)
        return;
    m_settings->setIsTodoListHidden(false);
    m_tasks->expand(task.id);
    setSubtaskComposerParentID(task.id);
    setComposerFocusToken(m_composerFocusToken + 1);
    DebugLog::store().debug(u"begin add subtask for "_s + task.title);
}

void FocusStore::addTask(const QString &title, bool makeActive, std::optional<QUuid> parentID)
{
    const SaveBatching::Batch batch(m_batching);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;

    const bool fromComposer = !parentID.has_value();
    const std::optional<QUuid> parent = parentID ? parentID : m_subtaskComposerParentID;
    if (parent) {
        const qsizetype index = m_tasks->indexOf(*parent);
        // The composer's parent may have been deleted, cleared or deferred while the user typed; the text
        // is then kept as a new top-level task rather than dropped.
        const bool parentUsable = index >= 0 && !(fromComposer && m_tasks->tasks().at(index).isDeferred);
        setSubtaskComposerParentID(std::nullopt);
        if (parentUsable) {
            m_tasks->addSubtask(*parent, trimmed);
            DebugLog::store().debug(u"added subtask under "_s + JsonValues::uuidToString(*parent) + u": "_s +
                                    trimmed);
            return;
        }
    }

    if (m_tasks->addTask(trimmed, makeActive) && m_settings->autoSortAfterAdding())
        m_assistant->prioritizeTasksWithLLM();
}

void FocusStore::deferTask(TaskItem task, TaskQuadrant quadrant)
{
    const SaveBatching::Batch batch(m_batching);
    if (!m_tasks->deferTask(task, quadrant))
        return;
    if (m_subtaskComposerParentID == task.id)
        setSubtaskComposerParentID(std::nullopt);
    m_settings->setIsDeferredSectionExpanded(true);
    flashStatus(u"あとでやるへ移動しました"_s);
}

void FocusStore::approveInboxItem(InboxItem item, bool makeActive)
{
    setSubtaskComposerParentID(std::nullopt);
    addTask(item.text, makeActive);
    m_inbox->dismissInboxItem(item);
    flashStatus(u"InboxからTODOに追加しました"_s);
}

void FocusStore::approveAllInboxItems()
{
    const InboxItemList items = m_inbox->inboxItems();
    if (items.isEmpty())
        return;
    setSubtaskComposerParentID(std::nullopt);
    for (const InboxItem &item : items) {
        addTask(item.text);
        m_inbox->dismissInboxItem(item);
    }
    flashStatus(u"Inboxの"_s + QString::number(items.size()) + u"件をTODOに追加しました"_s);
}

// =====================================================================================================
// Forwarders
// =====================================================================================================

void FocusStore::setTasks(const TaskList &tasks)
{
    m_tasks->setTasks(tasks);
}

void FocusStore::setActiveTaskID(std::optional<QUuid> id)
{
    m_tasks->setActiveTaskID(id);
}

void FocusStore::setMediumGoal(const QString &goal)
{
    m_settings->setMediumGoal(goal);
}

void FocusStore::setRemainingSeconds(int seconds)
{
    m_countdown->setRemainingSeconds(seconds);
}

void FocusStore::setIsTimerRunning(bool running)
{
    m_countdown->setIsTimerRunning(running);
}

void FocusStore::setTimerPhase(PomodoroPhase phase)
{
    m_countdown->setTimerPhase(phase);
}

void FocusStore::setWorkDurationMinutes(int minutes)
{
    m_countdown->setWorkDurationMinutes(minutes);
}

void FocusStore::setBreakDurationMinutes(int minutes)
{
    m_countdown->setBreakDurationMinutes(minutes);
}

void FocusStore::setSprintNudgesEnabled(bool enabled)
{
    m_countdown->setSprintNudgesEnabled(enabled);
}

void FocusStore::setAlwaysShowMenubarTimer(bool enabled)
{
    m_countdown->setAlwaysShowMenubarTimer(enabled);
}

void FocusStore::setIsGhostMode(bool ghost)
{
    m_settings->setIsGhostMode(ghost);
}

void FocusStore::setIsHardPinned(bool pinned)
{
    m_settings->setIsHardPinned(pinned);
}

void FocusStore::setLaunchAtLogin(bool enabled)
{
    m_settings->setLaunchAtLogin(enabled);
}

void FocusStore::setLoginItemStatus(const QString &status)
{
    m_settings->setLoginItemStatus(status);
}

void FocusStore::setIsTodoListHidden(bool hidden)
{
    m_settings->setIsTodoListHidden(hidden);
}

void FocusStore::setIsFocusGuardEnabled(bool enabled)
{
    m_settings->setIsFocusGuardEnabled(enabled);
}

void FocusStore::setBlockedApps(const BlockedAppList &apps)
{
    m_settings->setBlockedApps(apps);
}

void FocusStore::setIsSortingTasks(bool sorting)
{
    m_assistant->setIsSortingTasks(sorting);
}

void FocusStore::setApiImportStatus(const QString &status)
{
    m_apiKey->setApiImportStatus(status);
}

void FocusStore::setIsReorderKeyPressed(bool pressed)
{
    m_settings->setIsReorderKeyPressed(pressed);
}

void FocusStore::setIsCompletedSectionExpanded(bool expanded)
{
    m_settings->setIsCompletedSectionExpanded(expanded);
}

void FocusStore::setIsDeferredSectionExpanded(bool expanded)
{
    m_settings->setIsDeferredSectionExpanded(expanded);
}

void FocusStore::setIsQuadrantBoardVisible(bool visible)
{
    m_settings->setIsQuadrantBoardVisible(visible);
}

void FocusStore::setIsQuadrantDropActive(bool active)
{
    m_settings->setIsQuadrantDropActive(active);
}

void FocusStore::setPendingUndo(const std::optional<DeletionSnapshot> &offer)
{
    m_tasks->setPendingUndo(offer);
}

void FocusStore::setSelectedAIProvider(AIProvider provider)
{
    m_settings->setSelectedAIProvider(provider);
}

void FocusStore::setApiKeyOverride(const QString &key)
{
    m_apiKey->setApiKeyOverride(key);
}

void FocusStore::setOpenRouterModel(const QString &model)
{
    m_settings->setOpenRouterModel(model);
}

void FocusStore::setCodexIntegrationEnabled(bool enabled)
{
    m_settings->setCodexIntegrationEnabled(enabled);
}

void FocusStore::setChatGPTIntegrationEnabled(bool enabled)
{
    m_settings->setChatGPTIntegrationEnabled(enabled);
}

void FocusStore::setOllamaIntegrationEnabled(bool enabled)
{
    m_settings->setOllamaIntegrationEnabled(enabled);
}

void FocusStore::setOllamaBaseURL(const QString &url)
{
    m_settings->setOllamaBaseURL(url);
}

void FocusStore::setAutoSortAfterAdding(bool enabled)
{
    m_settings->setAutoSortAfterAdding(enabled);
}

void FocusStore::setInboxItems(const QList<InboxItem> &items)
{
    m_inbox->setInboxItems(items);
}

std::optional<TaskItem> FocusStore::activeTask() const
{
    return m_tasks->activeTask();
}

int FocusStore::openTaskCount() const
{
    return m_tasks->openTaskCount();
}

int FocusStore::completedTodayCount() const
{
    return m_tasks->completedTodayCount();
}

TaskList FocusStore::deferredTasks() const
{
    return m_tasks->deferredTasks();
}

TaskList FocusStore::visibleTasks() const
{
    return m_tasks->visibleTasks();
}

TaskList FocusStore::childTasks(const QUuid &parentID) const
{
    return m_tasks->childTasks(parentID);
}

TaskList FocusStore::completedTasks() const
{
    return m_tasks->completedTasks();
}

TaskList FocusStore::topLevelTasks() const
{
    return m_tasks->topLevelTasks();
}

void FocusStore::addSubtask(const QUuid &parentID, const QString &title)
{
    m_tasks->addSubtask(parentID, title);
}

void FocusStore::restoreDeferredTask(TaskItem task)
{
    m_tasks->restoreDeferredTask(task);
}

void FocusStore::setQuadrant(TaskQuadrant quadrant, TaskItem task)
{
    m_tasks->setQuadrant(quadrant, task);
}

void FocusStore::toggleDone(TaskItem task)
{
    m_tasks->toggleDone(task);
}

void FocusStore::setActive(TaskItem task)
{
    m_tasks->setActive(task);
}

void FocusStore::toggleExpanded(TaskItem task)
{
    m_tasks->toggleExpanded(task);
}

void FocusStore::updateTaskTitle(TaskItem task, const QString &title)
{
    m_tasks->updateTaskTitle(task, title);
}

void FocusStore::deleteTask(TaskItem task)
{
    m_tasks->deleteTask(task);
}

void FocusStore::clearCompleted()
{
    m_tasks->clearCompleted();
}

void FocusStore::undo()
{
    m_tasks->undo();
}

void FocusStore::redo()
{
    m_tasks->redo();
}

void FocusStore::beginTaskReorder()
{
    m_tasks->beginTaskReorder();
}

void FocusStore::moveTask(const QUuid &draggedID, const QUuid &targetID, bool placeAfter)
{
    m_tasks->moveTask(draggedID, targetID, placeAfter);
}

void FocusStore::cancelTaskReorder()
{
    m_tasks->cancelTaskReorder();
}

void FocusStore::endTaskReorder()
{
    m_tasks->endTaskReorder();
}

void FocusStore::applyLaunchAtLoginPreference()
{
    m_settings->applyLaunchAtLoginPreference();
}

void FocusStore::refreshLoginItemStatus()
{
    m_settings->refreshLoginItemStatus();
}

void FocusStore::addBlockedApp(const QUrl &url)
{
    m_settings->addBlockedApp(url);
}

void FocusStore::removeBlockedApp(BlockedApp app)
{
    m_settings->removeBlockedApp(app);
}

int FocusStore::phaseDurationSeconds() const
{
    return m_countdown->phaseDurationSeconds();
}

QString FocusStore::remainingText() const
{
    return m_countdown->remainingText();
}

TimerUrgency FocusStore::timerUrgency() const
{
    return m_countdown->timerUrgency();
}

QString FocusStore::statusBarNowTitle() const
{
    return m_countdown->statusBarNowTitle();
}

bool FocusStore::shouldShowMenubarTimer() const
{
    return m_countdown->shouldShowMenubarTimer();
}

void FocusStore::startPomodoro()
{
    m_countdown->startPomodoro();
}

void FocusStore::pauseTimer()
{
    m_countdown->pauseTimer();
}

void FocusStore::resetPomodoro()
{
    m_countdown->resetPomodoro();
}

void FocusStore::skipBreakToWork()
{
    m_countdown->skipBreakToWork();
}

void FocusStore::startBreakSession()
{
    m_countdown->startBreakSession();
}

void FocusStore::tick()
{
    m_countdown->tick();
}

void FocusStore::reloadInbox(bool notifyNewItems)
{
    m_inbox->reloadInbox(notifyNewItems);
}

void FocusStore::dismissInboxItem(InboxItem item)
{
    m_inbox->dismissInboxItem(item);
}

void FocusStore::dismissAllInboxItems()
{
    m_inbox->dismissAllInboxItems();
}

void FocusStore::askAssistant(const QString &prompt, QObject *context, AITaskClient::Done<QString> done)
{
    m_assistant->askAssistant(prompt, context, std::move(done));
}

void FocusStore::proposePriorityOrderWithLLM(QObject *context, AITaskClient::Done<QList<QUuid>> done)
{
    m_assistant->proposePriorityOrderWithLLM(context, std::move(done));
}

void FocusStore::proposeSubtasksWithLLM(TaskItem task, QObject *context, AITaskClient::Done<QStringList> done)
{
    m_assistant->proposeSubtasksWithLLM(task, context, std::move(done));
}

void FocusStore::applyPriorityOrder(const QList<QUuid> &orderedIDs)
{
    m_tasks->applyPriorityOrder(orderedIDs);
}

void FocusStore::insertSubtasks(const QStringList &titles, const QUuid &parentID)
{
    m_tasks->insertSubtasks(titles, parentID);
}

void FocusStore::prioritizeTasksWithLLM()
{
    m_assistant->prioritizeTasksWithLLM();
}

void FocusStore::splitTaskWithLLM(TaskItem task)
{
    m_assistant->splitTaskWithLLM(task);
}

void FocusStore::importOpenRouterKeyFromOnePassword()
{
    m_apiKey->importOpenRouterKeyFromOnePassword();
}
