#include "FocusStore.h"

#include "AppNotifier.h"
#include "DebugLog.h"
#include "DesktopEntry.h"
#include "InboxFile.h"
#include "InboxWatcher.h"
#include "JsonValues.h"
#include "KeychainSecureStore.h"
#include "LoginItemService.h"
#include "Notifier.h"
#include "OpenRouterTaskSorter.h"
#include "PlatformFactory.h"
#include "SavedState.h"
#include "SettingsStateStorage.h"
#include "SoundPlayer.h"
#include "SystemClock.h"
#include "TaskOrdering.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStatusClearDelayMs = 6000;

// The import got the key but the keyring refused it: it works until the application quits.
const QString kKeyNotSavedText =
    u"OpenRouter APIキーを取得しましたが保存できませんでした（この起動中のみ有効です）"_s;

const BlockedAppList &defaultBlockedApps()
{
    static const BlockedAppList apps{
        BlockedApp{u"jp.naver.line.mac"_s, u"LINE"_s, u"jp.naver.line.mac"_s, std::nullopt}};
    return apps;
}

// Model ids that OpenRouter no longer serves; a document that still names one gets the default model.
bool isRetiredModel(const QString &model)
{
    return model == "openrouter/auto"_L1 || model == "deepseek/deepseek-chat-v3.1:free"_L1 ||
           model == "deepseek/deepseek-chat-v3.1"_L1;
}

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

} // namespace

// An operation sets several saved properties on its way (the list, the NOW id, a flag); the document is
// written once, when the outermost operation returns, instead of once per property.
class FocusStore::SaveBatch
{
public:
    explicit SaveBatch(FocusStore &store)
        : m_store(store)
    {
        ++m_store.m_saveBatchDepth;
    }
    ~SaveBatch()
    {
        if (--m_store.m_saveBatchDepth == 0 && m_store.m_saveDeferred) {
            m_store.m_saveDeferred = false;
            m_store.save();
        }
    }
    SaveBatch(const SaveBatch &) = delete;
    SaveBatch &operator=(const SaveBatch &) = delete;

private:
    FocusStore &m_store;
};

// =====================================================================================================
// Construction
// =====================================================================================================

FocusStore::FocusStore(bool loadSavedState, bool monitorInbox, FocusStoreServices services, QObject *parent)
    : QObject(parent)
    , m_storage(services.storage)
    , m_secureStore(services.secureStore)
    , m_clock(services.clock)
    , m_loginItems(services.loginItems ? services.loginItems : &LoginItemService::shared())
    , m_sound(services.sound)
    , m_notifier(services.notifier)
    , m_ai(services.ai)
    , m_blockedApps(defaultBlockedApps())
    , m_persistenceEnabled(loadSavedState)
    , m_monitorInbox(monitorInbox)
{
    if (!m_clock)
        m_clock = new SystemClock(this);
    // Without persistence the user's settings and keyring are never opened at all.
    if (m_persistenceEnabled && !m_storage)
        m_storage = new SettingsStateStorage(this);
    if (m_persistenceEnabled && !m_secureStore)
        m_secureStore = new KeychainSecureStore(QString(apiKeyAccount), this);

    m_statusClearTimer = new QTimer(this);
    m_statusClearTimer->setObjectName(u"statusClearTimer"_s);
    m_statusClearTimer->setSingleShot(true);
    m_statusClearTimer->setInterval(kStatusClearDelayMs);
    connect(m_statusClearTimer, &QTimer::timeout, this, &FocusStore::clearStatusAndOffer);
    setUpCountdownAndInbox(services);

    if (loadSavedState)
        load();
    if (m_monitorInbox)
        startInboxWatcher();
}

FocusStore::~FocusStore() = default;

// =====================================================================================================
// Published properties
// =====================================================================================================

template<typename T>
void FocusStore::assign(T &field, const T &value, void (FocusStore::*changed)(), bool saves)
{
    field = value;
    if (saves)
        save();
    publish(changed);
}

void FocusStore::publish(void (FocusStore::*changed)())
{
    Q_EMIT(this->*changed)();
    Q_EMIT storeChanged();
}

void FocusStore::setTasks(const TaskList &tasks)
{
    assign(m_tasks, tasks, &FocusStore::tasksChanged, true);
}

void FocusStore::setActiveTaskID(std::optional<QUuid> id)
{
    assign(m_activeTaskID, id, &FocusStore::activeTaskIDChanged, true);
}

void FocusStore::setMediumGoal(const QString &goal)
{
    assign(m_mediumGoal, goal, &FocusStore::mediumGoalChanged, true);
}

void FocusStore::setIsGhostMode(bool ghost)
{
    assign(m_isGhostMode, ghost, &FocusStore::isGhostModeChanged, false);
}

void FocusStore::setIsHardPinned(bool pinned)
{
    assign(m_isHardPinned, pinned, &FocusStore::isHardPinnedChanged, true);
}

void FocusStore::setSubtaskComposerParentID(std::optional<QUuid> id)
{
    assign(m_subtaskComposerParentID, id, &FocusStore::subtaskComposerParentIDChanged, false);
}

void FocusStore::setIsTodoListHidden(bool hidden)
{
    assign(m_isTodoListHidden, hidden, &FocusStore::isTodoListHiddenChanged, true);
}

void FocusStore::setIsFocusGuardEnabled(bool enabled)
{
    assign(m_isFocusGuardEnabled, enabled, &FocusStore::isFocusGuardEnabledChanged, true);
}

void FocusStore::setSortStatus(const QString &status)
{
    assign(m_sortStatus, status, &FocusStore::sortStatusChanged, false);
}

void FocusStore::setApiImportStatus(const QString &status)
{
    assign(m_apiImportStatus, status, &FocusStore::apiImportStatusChanged, false);
}

void FocusStore::setComposerFocusToken(int token)
{
    assign(m_composerFocusToken, token, &FocusStore::composerFocusTokenChanged, false);
}

void FocusStore::setIsReorderKeyPressed(bool pressed)
{
    assign(m_isReorderKeyPressed, pressed, &FocusStore::isReorderKeyPressedChanged, false);
}

void FocusStore::setIsCompletedSectionExpanded(bool expanded)
{
    assign(m_isCompletedSectionExpanded, expanded, &FocusStore::isCompletedSectionExpandedChanged, true);
}

void FocusStore::setIsDeferredSectionExpanded(bool expanded)
{
    assign(m_isDeferredSectionExpanded, expanded, &FocusStore::isDeferredSectionExpandedChanged, true);
}

void FocusStore::setIsQuadrantBoardVisible(bool visible)
{
    assign(m_isQuadrantBoardVisible, visible, &FocusStore::isQuadrantBoardVisibleChanged, true);
}

void FocusStore::setIsQuadrantDropActive(bool active)
{
    assign(m_isQuadrantDropActive, active, &FocusStore::isQuadrantDropActiveChanged, false);
}

void FocusStore::setPendingUndo(const std::optional<DeletionSnapshot> &offer)
{
    assign(m_pendingUndo, offer, &FocusStore::pendingUndoChanged, false);
}

void FocusStore::setSelectedAIProvider(AIProvider provider)
{
    assign(m_selectedAIProvider, provider, &FocusStore::selectedAIProviderChanged, true);
}

void FocusStore::setOpenRouterModel(const QString &model)
{
    assign(m_openRouterModel, model, &FocusStore::openRouterModelChanged, true);
}

void FocusStore::setCodexIntegrationEnabled(bool enabled)
{
    assign(m_codexIntegrationEnabled, enabled, &FocusStore::codexIntegrationEnabledChanged, true);
}

void FocusStore::setChatGPTIntegrationEnabled(bool enabled)
{
    assign(m_chatGPTIntegrationEnabled, enabled, &FocusStore::chatGPTIntegrationEnabledChanged, true);
}

void FocusStore::setOllamaIntegrationEnabled(bool enabled)
{
    assign(m_ollamaIntegrationEnabled, enabled, &FocusStore::ollamaIntegrationEnabledChanged, true);
}

void FocusStore::setOllamaBaseURL(const QString &url)
{
    assign(m_ollamaBaseURL, url, &FocusStore::ollamaBaseURLChanged, true);
}

void FocusStore::setAutoSortAfterAdding(bool enabled)
{
    assign(m_autoSortAfterAdding, enabled, &FocusStore::autoSortAfterAddingChanged, true);
}

// =====================================================================================================
// Saved state
// =====================================================================================================

void FocusStore::load()
{
    m_isRestoringState = true;

    std::optional<SavedState> state;
    if (const std::optional<QByteArray> stored = m_storage->value(QString(storageKey))) {
        state = SavedState::decode(*stored);
        if (!state) {
            // The bytes may be a newer version's document or a hand edit: keep them for the user before
            // anything can replace them. The content itself may hold a key, so it is never logged.
            const QString copy = m_storage->setAside(QString(storageKey), *stored, m_clock->now());
            if (copy.isEmpty()) {
                m_savingBlocked = true;
                DebugLog::store().error(u"saved state cannot be decoded and could not be set aside; "
                                        u"changes will not be saved in this run"_s);
            } else {
                DebugLog::store().error(u"saved state cannot be decoded; set aside as "_s + copy);
            }
        }
    }

    QString legacyKey;
    if (state) {
        setTasks(state->tasks);
        setActiveTaskID(state->activeTaskID);
        setMediumGoal(state->mediumGoal.value_or(QString()));
        setIsTodoListHidden(state->isTodoListHidden.value_or(false));
        setIsFocusGuardEnabled(state->isFocusGuardEnabled.value_or(false));
        if (state->blockedApps) {
            setBlockedApps(*state->blockedApps);
        } else if (state->blockedAppNames) {
            BlockedAppList apps;
            for (const QString &name : std::as_const(*state->blockedAppNames))
                apps.append(BlockedApp{name, name, std::nullopt, std::nullopt});
            setBlockedApps(apps);
        } else {
            setBlockedApps(defaultBlockedApps());
        }
        setSelectedAIProvider(state->selectedAIProvider.value_or(AIProvider::openRouter));
        legacyKey = state->apiKeyOverride.value_or(QString());
        if (!legacyKey.isEmpty())
            setApiKeyOverride(legacyKey);
        const QString model = state->openRouterModel.value_or(QString(defaultOpenRouterModel));
        setOpenRouterModel(isRetiredModel(model) ? QString(defaultOpenRouterModel) : model);
        setCodexIntegrationEnabled(state->codexIntegrationEnabled.value_or(false));
        setChatGPTIntegrationEnabled(state->chatGPTIntegrationEnabled.value_or(false));
        setOllamaIntegrationEnabled(state->ollamaIntegrationEnabled.value_or(false));
        setOllamaBaseURL(state->ollamaBaseURL.value_or(QString(defaultOllamaBaseURL)));
        setAutoSortAfterAdding(state->autoSortAfterAdding.value_or(false));
        setIsCompletedSectionExpanded(state->isCompletedSectionExpanded.value_or(false));
        setIsDeferredSectionExpanded(state->isDeferredSectionExpanded.value_or(true));
        setIsQuadrantBoardVisible(state->isQuadrantBoardVisible.value_or(false));
        setIsHardPinned(state->isHardPinned);
        if (state->workDurationMinutes)
            setWorkDurationMinutes(std::clamp(*state->workDurationMinutes, 1, 90));
        if (state->breakDurationMinutes)
            setBreakDurationMinutes(std::clamp(*state->breakDurationMinutes, 1, 30));
        setSprintNudgesEnabled(state->sprintNudgesEnabled.value_or(true));
        setAlwaysShowMenubarTimer(state->alwaysShowMenubarTimer.value_or(true));

        // A NOW id that names a deferred task would keep the later area's task pinned; move it to the first
        // open task. One that names a done or missing task is left to the NOW rule.
        if (m_activeTaskID) {
            const qsizetype index = indexOf(*m_activeTaskID);
            if (index >= 0 && m_tasks.at(index).isDeferred) {
                const auto open = std::find_if(m_tasks.cbegin(), m_tasks.cend(),
                                               [](const TaskItem &task) { return task.isOpen(); });
                setActiveTaskID(open == m_tasks.cend() ? std::nullopt : std::optional<QUuid>(open->id));
            }
        }
    } else {
        const QDateTime now = m_clock->now();
        const TaskList seed{TaskItem::make(u"今やることをここに固定"_s, now),
                            TaskItem::make(u"忘れたくない小タスクを追加"_s, now)};
        setTasks(seed);
        setActiveTaskID(seed.first().id);
        setMediumGoal(u"今週の軸を決める"_s);
    }

    // The key kept in the keychain counts on every path, also when the document was missing or unreadable.
    if (legacyKey.isEmpty())
        readApiKeyFromKeychain();

    setLaunchAtLogin(launchAtLoginFromSystem());
    setRemainingSeconds(m_workDurationMinutes * 60);

    if (state) {
        DebugLog::store().info(u"loaded tasks="_s + QString::number(m_tasks.size()) + u" open="_s +
                               QString::number(openTaskCount()) + u" work="_s +
                               QString::number(m_workDurationMinutes) + u"m break="_s +
                               QString::number(m_breakDurationMinutes) + u"m login="_s +
                               boolText(m_launchAtLogin));
    } else {
        DebugLog::store().info(u"loaded defaults (first launch)"_s);
    }

    m_isRestoringState = false;

    if (!legacyKey.isEmpty())
        migrateLegacyApiKey(legacyKey);
}

void FocusStore::save()
{
    if (!m_persistenceEnabled || m_isRestoringState || m_savingBlocked)
        return;
    if (m_saveBatchDepth > 0) {
        m_saveDeferred = true;
        return;
    }

    SavedState state;
    state.tasks = m_tasks;
    state.activeTaskID = m_activeTaskID;
    state.mediumGoal = m_mediumGoal;
    state.isTodoListHidden = m_isTodoListHidden;
    state.isFocusGuardEnabled = m_isFocusGuardEnabled;
    state.blockedApps = m_blockedApps;
    state.selectedAIProvider = m_selectedAIProvider;
    // An older document's key stays where it was until the keychain has taken it, so that a failed
    // keychain write cannot lose it.
    if (!m_legacyDocumentKey.isEmpty())
        state.apiKeyOverride = m_legacyDocumentKey;
    state.openRouterModel = m_openRouterModel;
    state.codexIntegrationEnabled = m_codexIntegrationEnabled;
    state.chatGPTIntegrationEnabled = m_chatGPTIntegrationEnabled;
    state.ollamaIntegrationEnabled = m_ollamaIntegrationEnabled;
    state.ollamaBaseURL = m_ollamaBaseURL;
    state.autoSortAfterAdding = m_autoSortAfterAdding;
    state.isCompletedSectionExpanded = m_isCompletedSectionExpanded;
    state.isDeferredSectionExpanded = m_isDeferredSectionExpanded;
    state.isQuadrantBoardVisible = m_isQuadrantBoardVisible;
    state.isHardPinned = m_isHardPinned;
    state.workDurationMinutes = m_workDurationMinutes;
    state.breakDurationMinutes = m_breakDurationMinutes;
    state.launchAtLogin = m_launchAtLogin;
    state.sprintNudgesEnabled = m_sprintNudgesEnabled;
    state.alwaysShowMenubarTimer = m_alwaysShowMenubarTimer;

    const bool written = m_storage->setValue(QString(storageKey), state.encode());
    if (!written && !m_lastSaveFailed)
        DebugLog::store().error(u"saved state could not be written"_s);
    m_lastSaveFailed = !written;
}

void FocusStore::setApiKeyOverride(const QString &key)
{
    m_apiKeyOverride = key;
    if (m_keyReadInFlight)
        m_keySetDuringRead = true;
    if (m_persistenceEnabled && !m_isRestoringState) {
        storeApiKeyInKeychain();
        save();
    }
    publish(&FocusStore::apiKeyOverrideChanged);
}

void FocusStore::readApiKeyFromKeychain()
{
    m_keyReadInFlight = true;
    m_keySetDuringRead = false;
    m_secureStore->readSecret([this, guard = QPointer<FocusStore>(this)](const SecureStore::Result &result) {
        if (!guard)
            return;
        m_keyReadInFlight = false;
        // A key typed or imported while the keychain was answering is newer than the stored one.
        if (m_keySetDuringRead)
            return;
        if (result.status == SecureStore::Status::success) {
            m_apiKeyOverride = result.secret;
            publish(&FocusStore::apiKeyOverrideChanged);
        } else if (result.status == SecureStore::Status::failed) {
            DebugLog::store().error(u"API key could not be read from the keyring: "_s + result.errorText);
        }
    });
}

void FocusStore::migrateLegacyApiKey(const QString &key)
{
    m_legacyDocumentKey = key;
    storeApiKeyInKeychain();
}

void FocusStore::storeApiKeyInKeychain()
{
    // One write at a time, so that the keychain ends with the value set last.
    if (m_keyWriteInFlight) {
        m_keyWritePending = true;
        return;
    }
    m_keyWriteInFlight = true;
    const QString key = m_apiKeyOverride;
    auto done = [this, key, guard = QPointer<FocusStore>(this)](const SecureStore::Result &result) {
        if (!guard)
            return;
        m_keyWriteInFlight = false;
        apiKeyWriteFinished(key, result.status != SecureStore::Status::failed);
        if (result.status == SecureStore::Status::failed) {
            DebugLog::store().error(u"API key could not be stored in the keyring: "_s + result.errorText);
        } else if (!m_keyWritePending && !m_legacyDocumentKey.isEmpty()) {
            // The keychain now holds the current key: the older document's copy can go.
            m_legacyDocumentKey.clear();
            save();
        }
        if (m_keyWritePending) {
            m_keyWritePending = false;
            storeApiKeyInKeychain();
        }
    };
    if (key.isEmpty())
        m_secureStore->deleteSecret(done);
    else
        m_secureStore->writeSecret(key, done);
}

// =====================================================================================================
// Queries
// =====================================================================================================

std::optional<TaskItem> FocusStore::activeTask() const
{
    if (m_activeTaskID) {
        for (const TaskItem &task : m_tasks) {
            if (task.id == *m_activeTaskID && task.isOpen())
                return task;
        }
    }
    for (const TaskItem &task : m_tasks) {
        if (task.isOpen())
            return task;
    }
    return std::nullopt;
}

int FocusStore::openTaskCount() const
{
    return static_cast<int>(std::count_if(m_tasks.cbegin(), m_tasks.cend(), [](const TaskItem &task) {
        return task.isTopLevel() && task.isOpen();
    }));
}

int FocusStore::completedTodayCount() const
{
    // Compared in UTC, as the dates are kept: a local time would ask the time-zone database per task.
    const QDateTime startOfToday = m_clock->now().toLocalTime().date().startOfDay().toUTC();
    return static_cast<int>(std::count_if(m_tasks.cbegin(), m_tasks.cend(), [&](const TaskItem &task) {
        return task.isDone && task.completedAt && *task.completedAt >= startOfToday;
    }));
}

TaskList FocusStore::deferredTasks() const
{
    TaskList result;
    for (const TaskItem &task : m_tasks) {
        if (task.isTopLevel() && task.isDeferred && !task.isDone)
            result.append(task);
    }
    return result;
}

TaskList FocusStore::visibleTasks() const
{
    // Subtasks grouped by parent once, so that the list stays linear in the number of tasks.
    QHash<QUuid, QList<qsizetype>> children;
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const TaskItem &task = m_tasks.at(i);
        if (task.parentID && !task.isDeferred)
            children[*task.parentID].append(i);
    }
    TaskList result;
    result.reserve(m_tasks.size());
    for (const TaskItem &task : m_tasks) {
        if (!task.isTopLevel() || !task.isOpen())
            continue;
        result.append(task);
        if (!task.isExpanded)
            continue;
        const auto found = children.constFind(task.id);
        if (found == children.cend())
            continue;
        for (const qsizetype index : *found)
            result.append(m_tasks.at(index));
    }
    return result;
}

TaskList FocusStore::childTasks(const QUuid &parentID) const
{
    TaskList result;
    for (const TaskItem &task : m_tasks) {
        if (task.parentID == parentID)
            result.append(task);
    }
    return result;
}

TaskList FocusStore::completedTasks() const
{
    TaskList result;
    for (const TaskItem &task : m_tasks) {
        if (task.isTopLevel() && task.isDone)
            result.append(task);
    }
    return result;
}

TaskList FocusStore::topLevelTasks() const
{
    TaskList result;
    for (const TaskItem &task : m_tasks) {
        if (task.isTopLevel())
            result.append(task);
    }
    return result;
}

std::optional<QUuid> FocusStore::nextOpenTaskID(qsizetype after) const
{
    const qsizetype count = m_tasks.size();
    if (count == 0)
        return std::nullopt;
    for (qsizetype i = std::clamp<qsizetype>(after + 1, 0, count); i < count; ++i) {
        if (m_tasks.at(i).isOpen())
            return m_tasks.at(i).id;
    }
    for (qsizetype i = 0; i <= std::min(after, count - 1); ++i) {
        if (m_tasks.at(i).isOpen())
            return m_tasks.at(i).id;
    }
    return std::nullopt;
}

qsizetype FocusStore::indexOf(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks.at(i).id == id)
            return i;
    }
    return -1;
}

bool FocusStore::isInFamily(const TaskItem &task, const QUuid &parentID)
{
    return task.id == parentID || task.parentID == parentID;
}

// =====================================================================================================
// View flags
// =====================================================================================================

void FocusStore::exitGhostMode()
{
    if (!m_isGhostMode)
        return;
    setIsGhostMode(false);
    DebugLog::ui().info(u"exited ghost mode"_s);
}

void FocusStore::requestTodoInput()
{
    const SaveBatch batch(*this);
    setIsTodoListHidden(false);
    setSubtaskComposerParentID(std::nullopt);
    setComposerFocusToken(m_composerFocusToken + 1);
}

void FocusStore::beginAddSubtask(TaskItem task)
{
    const SaveBatch batch(*this);
    if (task.parentID || task.isDeferred)
        return;
    setIsTodoListHidden(false);
    if (const qsizetype index = indexOf(task.id); index >= 0) {
        TaskList next = m_tasks;
        next[index].isExpanded = true;
        setTasks(next);
    }
    setSubtaskComposerParentID(task.id);
    setComposerFocusToken(m_composerFocusToken + 1);
    DebugLog::store().debug(u"begin add subtask for "_s + task.title);
}

// =====================================================================================================
// Task operations
// =====================================================================================================

void FocusStore::addTask(const QString &title, bool makeActive, std::optional<QUuid> parentID)
{
    const SaveBatch batch(*this);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;

    const bool fromComposer = !parentID.has_value();
    const std::optional<QUuid> parent = parentID ? parentID : m_subtaskComposerParentID;
    if (parent) {
        const qsizetype index = indexOf(*parent);
        // The composer's parent may have been deleted, cleared or deferred while the user typed; the text
        // is then kept as a new top-level task rather than dropped.
        const bool parentUsable = index >= 0 && !(fromComposer && m_tasks.at(index).isDeferred);
        setSubtaskComposerParentID(std::nullopt);
        if (parentUsable) {
            addSubtask(*parent, trimmed);
            DebugLog::store().debug(u"added subtask under "_s + JsonValues::uuidToString(*parent) + u": "_s +
                                    trimmed);
            return;
        }
    }

    registerTaskUndo(u"TODOを追加"_s);
    const TaskItem task = TaskItem::make(trimmed, m_clock->now());
    TaskList next = m_tasks;
    next.prepend(task);
    setTasks(next);
    if (makeActive || !m_activeTaskID)
        setActiveTaskID(task.id);
    DebugLog::store().debug(u"added task: "_s + trimmed + u" makeActive="_s + boolText(makeActive));

    if (m_autoSortAfterAdding)
        startAutoSortAfterAdding();
}

void FocusStore::addSubtask(const QUuid &parentID, const QString &title)
{
    const SaveBatch batch(*this);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    const qsizetype parentIndex = indexOf(parentID);
    if (parentIndex < 0)
        return;

    registerTaskUndo(u"サブタスクを追加"_s);
    TaskList next = m_tasks;
    const TaskItem subtask = TaskItem::makeSubtask(next.at(parentIndex), trimmed, m_clock->now());
    const auto siblings = std::count_if(next.cbegin(), next.cend(),
                                        [&](const TaskItem &task) { return task.parentID == parentID; });
    next.insert(std::min(parentIndex + 1 + siblings, next.size()), subtask);
    next[parentIndex].isExpanded = true;
    setTasks(next);
}

void FocusStore::deferTask(TaskItem task, TaskQuadrant quadrant)
{
    const SaveBatch batch(*this);
    if (!task.isTopLevel() || task.isDone || task.isDeferred)
        return;
    const qsizetype index = indexOf(task.id);
    if (index < 0)
        return;

    registerTaskUndo(u"あとでやるに移動"_s);
    TaskList next = m_tasks;
    bool nowInFamily = false;
    for (TaskItem &member : next) {
        if (!isInFamily(member, task.id))
            continue;
        member.isDeferred = true;
        member.quadrant = quadrant;
        nowInFamily = nowInFamily || member.id == m_activeTaskID;
    }
    setTasks(next);
    if (nowInFamily)
        setActiveTaskID(nextOpenTaskID(index));
    if (m_subtaskComposerParentID == task.id)
        setSubtaskComposerParentID(std::nullopt);
    setIsDeferredSectionExpanded(true);
    flashStatus(u"あとでやるへ移動しました"_s);
}

void FocusStore::restoreDeferredTask(TaskItem task)
{
    const SaveBatch batch(*this);
    if (!task.isTopLevel() || !task.isDeferred || indexOf(task.id) < 0)
        return;

    registerTaskUndo(u"TODOに戻す"_s);
    TaskList next = m_tasks;
    for (TaskItem &member : next) {
        if (isInFamily(member, task.id))
            member.isDeferred = false;
    }
    setTasks(next);
    flashStatus(u"TODOに戻しました"_s);
}

void FocusStore::setQuadrant(TaskQuadrant quadrant, TaskItem task)
{
    const SaveBatch batch(*this);
    if (!task.isTopLevel() || !task.isDeferred || task.quadrant == quadrant || indexOf(task.id) < 0)
        return;

    registerTaskUndo(u"4象限を変更"_s);
    TaskList next = m_tasks;
    for (TaskItem &member : next) {
        if (isInFamily(member, task.id))
            member.quadrant = quadrant;
    }
    setTasks(next);
    flashStatus(TaskQuadrants::title(quadrant) + u"へ移動しました"_s);
}

void FocusStore::toggleDone(TaskItem task)
{
    const SaveBatch batch(*this);
    const qsizetype index = indexOf(task.id);
    if (index < 0)
        return;

    const bool becomesDone = !m_tasks.at(index).isDone;
    registerTaskUndo(becomesDone ? u"完了"_s : u"未完了に戻す"_s);
    TaskList next = m_tasks;
    TaskItem &entry = next[index];
    entry.isDone = becomesDone;
    if (becomesDone)
        entry.completedAt = m_clock->now();
    else
        entry.completedAt.reset();
    setTasks(next);
    if (becomesDone && m_activeTaskID == task.id)
        setActiveTaskID(nextOpenTaskID(index));
}

void FocusStore::setActive(TaskItem task)
{
    const SaveBatch batch(*this);
    if (m_activeTaskID == task.id)
        return;
    const qsizetype index = indexOf(task.id);
    if (index < 0 || !m_tasks.at(index).isOpen())
        return;

    registerTaskUndo(u"NOWを変更"_s);
    setActiveTaskID(task.id);
}

void FocusStore::toggleExpanded(TaskItem task)
{
    const qsizetype index = indexOf(task.id);
    if (index < 0)
        return;
    const bool hasSubtasks = std::any_of(m_tasks.cbegin(), m_tasks.cend(),
                                         [&](const TaskItem &entry) { return entry.parentID == task.id; });
    if (!hasSubtasks)
        return;

    TaskList next = m_tasks;
    next[index].isExpanded = !next.at(index).isExpanded;
    setTasks(next);
}

void FocusStore::updateTaskTitle(TaskItem task, const QString &title)
{
    const SaveBatch batch(*this);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    const qsizetype index = indexOf(task.id);
    if (index < 0 || m_tasks.at(index).title == trimmed)
        return;

    registerTaskUndo(u"名前を変更"_s);
    TaskList next = m_tasks;
    next[index].title = trimmed;
    setTasks(next);
}

void FocusStore::deleteTask(TaskItem task)
{
    const SaveBatch batch(*this);
    const qsizetype index = indexOf(task.id);
    if (index < 0)
        return;

    const DeletionSnapshot offer{m_tasks, m_activeTaskID};
    registerTaskUndo(u"削除"_s);
    setPendingUndo(offer);

    const std::optional<TaskItem> shown = activeTask();
    bool moveNow = m_activeTaskID == task.id || (shown && shown->id == task.id);
    if (!moveNow && m_activeTaskID) {
        moveNow = std::any_of(m_tasks.cbegin(), m_tasks.cend(), [&](const TaskItem &entry) {
            return entry.id == *m_activeTaskID && entry.parentID == task.id;
        });
    }

    TaskList next = m_tasks;
    next.removeAt(index);
    next.removeIf([&](const TaskItem &entry) { return entry.parentID == task.id; });
    setTasks(next);
    if (moveNow)
        setActiveTaskID(nextOpenTaskID(index - 1));
    flashStatus(u"削除しました"_s);
}

void FocusStore::clearCompleted()
{
    const SaveBatch batch(*this);
    QSet<QUuid> removed;
    for (const TaskItem &task : std::as_const(m_tasks)) {
        if (task.isDone)
            removed.insert(task.id);
    }
    if (removed.isEmpty())
        return;

    const DeletionSnapshot offer{m_tasks, m_activeTaskID};
    registerTaskUndo(u"完了済みを削除"_s);
    setPendingUndo(offer);

    TaskList next;
    next.reserve(m_tasks.size());
    qsizetype removedCount = 0;
    for (const TaskItem &task : std::as_const(m_tasks)) {
        if (task.isDone) {
            ++removedCount;
            continue;
        }
        next.append(task);
        // An open subtask of a removed parent stays where it is, as a top-level task.
        if (task.parentID && removed.contains(*task.parentID))
            next.last().parentID.reset();
    }
    setTasks(next);
    if (m_activeTaskID && removed.contains(*m_activeTaskID)) {
        const auto open = std::find_if(m_tasks.cbegin(), m_tasks.cend(),
                                       [](const TaskItem &task) { return task.isOpen(); });
        setActiveTaskID(open == m_tasks.cend() ? std::nullopt : std::optional<QUuid>(open->id));
    }
    flashStatus(u"完了済み"_s + QString::number(removedCount) + u"件を削除しました"_s);
}

// =====================================================================================================
// Undo, redo and the status line
// =====================================================================================================

void FocusStore::registerTaskUndo(const QString &actionName, std::optional<TaskSnapshot> snapshot)
{
    if (m_pendingUndo)
        setPendingUndo(std::nullopt);
    m_undoHistory.append(HistoryEntry{snapshot ? std::move(*snapshot) : currentSnapshot(), actionName});
    if (m_undoHistory.size() > maxHistoryCount)
        m_undoHistory.remove(0, m_undoHistory.size() - maxHistoryCount);
    m_redoHistory.clear();
    ++m_historyRevision;
}

void FocusStore::undo()
{
    const SaveBatch batch(*this);
    if (m_undoHistory.isEmpty())
        return;
    const HistoryEntry entry = m_undoHistory.takeLast();
    if (m_pendingUndo)
        setPendingUndo(std::nullopt);
    m_redoHistory.append(HistoryEntry{currentSnapshot(), entry.actionName});
    ++m_historyRevision;
    applySnapshot(entry.snapshot);
    flashStatus(entry.actionName + u"を元に戻しました"_s);
}

void FocusStore::redo()
{
    const SaveBatch batch(*this);
    if (m_redoHistory.isEmpty())
        return;
    const HistoryEntry entry = m_redoHistory.takeLast();
    if (m_pendingUndo)
        setPendingUndo(std::nullopt);
    m_undoHistory.append(HistoryEntry{currentSnapshot(), entry.actionName});
    ++m_historyRevision;
    applySnapshot(entry.snapshot);
    flashStatus(entry.actionName + u"をやり直しました"_s);
}

void FocusStore::applySnapshot(const TaskSnapshot &snapshot)
{
    setTasks(snapshot.tasks);
    setActiveTaskID(snapshot.activeTaskID);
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
    if (m_pendingUndo)
        setPendingUndo(std::nullopt);
}

// =====================================================================================================
// Drag reordering
// =====================================================================================================

void FocusStore::beginTaskReorder()
{
    // A second begin of the same drag keeps the first start. A snapshot from before the latest undo step
    // belongs to a drag that never ended; restoring it later would undo unrelated work, so start afresh.
    if (m_reorderStartSnapshot && m_reorderStartRevision == m_historyRevision)
        return;
    m_reorderStartSnapshot = currentSnapshot();
    m_reorderStartRevision = m_historyRevision;
}

void FocusStore::moveTask(const QUuid &draggedID, const QUuid &targetID, bool placeAfter)
{
    if (draggedID == targetID)
        return;
    const auto movable = [this](const QUuid &id) {
        const qsizetype index = indexOf(id);
        return index >= 0 && m_tasks.at(index).isTopLevel() && !m_tasks.at(index).isDeferred;
    };
    if (!movable(draggedID) || !movable(targetID))
        return;

    TaskList block;
    TaskList rest;
    rest.reserve(m_tasks.size());
    for (const TaskItem &task : std::as_const(m_tasks))
        (isInFamily(task, draggedID) ? block : rest).append(task);

    qsizetype insertAt = rest.size();
    const auto target =
        std::find_if(rest.cbegin(), rest.cend(), [&](const TaskItem &task) { return task.id == targetID; });
    if (target != rest.cend()) {
        insertAt = target - rest.cbegin();
        if (placeAfter) {
            for (qsizetype i = insertAt; i < rest.size(); ++i) {
                if (isInFamily(rest.at(i), targetID))
                    insertAt = i + 1;
            }
        }
    }
    rest.insert(insertAt, block.size(), TaskItem());
    std::move(block.begin(), block.end(), rest.begin() + insertAt);

    // A drag calls this on every pointer movement; most of them change nothing and must not write.
    if (rest == m_tasks)
        return;
    setTasks(rest);
}

void FocusStore::cancelTaskReorder()
{
    const SaveBatch batch(*this);
    if (!m_reorderStartSnapshot)
        return;
    const TaskSnapshot start = std::move(*m_reorderStartSnapshot);
    m_reorderStartSnapshot.reset();
    applySnapshot(start);
}

void FocusStore::endTaskReorder()
{
    if (!m_reorderStartSnapshot)
        return;
    TaskSnapshot start = std::move(*m_reorderStartSnapshot);
    m_reorderStartSnapshot.reset();
    if (start == currentSnapshot())
        return;
    registerTaskUndo(u"並べ替え"_s, std::move(start));
    // Only the history changed; observers re-read canUndo() from here.
    Q_EMIT storeChanged();
}

// =====================================================================================================
// Pomodoro countdown
// =====================================================================================================

void FocusStore::setRemainingSeconds(int seconds)
{
    assign(m_remainingSeconds, seconds, &FocusStore::remainingSecondsChanged, false);
}

void FocusStore::setIsTimerRunning(bool running)
{
    assign(m_isTimerRunning, running, &FocusStore::isTimerRunningChanged, false);
}

void FocusStore::setTimerPhase(PomodoroPhase phase)
{
    // Not part of the document, but a phase change writes it like every saved setting.
    assign(m_timerPhase, phase, &FocusStore::timerPhaseChanged, true);
}

void FocusStore::setWorkDurationMinutes(int minutes)
{
    m_workDurationMinutes = std::clamp(minutes, 1, 90);
    save();
    publish(&FocusStore::workDurationMinutesChanged);
    // A stopped countdown of this phase follows a shorter length; a longer one leaves it.
    const int seconds = m_workDurationMinutes * 60;
    if (!m_isTimerRunning && m_timerPhase == PomodoroPhase::work && m_remainingSeconds >= seconds)
        setRemainingSeconds(seconds);
}

void FocusStore::setBreakDurationMinutes(int minutes)
{
    m_breakDurationMinutes = std::clamp(minutes, 1, 30);
    save();
    publish(&FocusStore::breakDurationMinutesChanged);
    const int seconds = m_breakDurationMinutes * 60;
    if (!m_isTimerRunning && m_timerPhase == PomodoroPhase::shortBreak && m_remainingSeconds >= seconds)
        setRemainingSeconds(seconds);
}

void FocusStore::setSprintNudgesEnabled(bool enabled)
{
    assign(m_sprintNudgesEnabled, enabled, &FocusStore::sprintNudgesEnabledChanged, true);
}

void FocusStore::setAlwaysShowMenubarTimer(bool enabled)
{
    assign(m_alwaysShowMenubarTimer, enabled, &FocusStore::alwaysShowMenubarTimerChanged, true);
}

// =====================================================================================================
// Inbox
// =====================================================================================================

void FocusStore::setInboxItems(const QList<InboxItem> &items)
{
    assign(m_inboxItems, items, &FocusStore::inboxItemsChanged, false);
}

// =====================================================================================================
// Sounds and notifications
// =====================================================================================================

SoundPlayer &FocusStore::sound()
{
    // Made on first use, so that a store that never plays a sound never opens the sound system.
    if (!m_sound) {
        m_ownedSound = PlatformFactory::createSoundPlayer();
        m_sound = m_ownedSound.get();
    }
    return *m_sound;
}

Notifier &FocusStore::notifier()
{
    return m_notifier ? *m_notifier : AppNotifier::shared();
}

// =====================================================================================================
// Login item
// =====================================================================================================

void FocusStore::setLaunchAtLogin(bool enabled)
{
    const bool old = m_launchAtLogin;
    m_launchAtLogin = enabled;
    publish(&FocusStore::launchAtLoginChanged);
    // Only the user's own switching acts on the session; the store's mirroring of the session does not.
    if (!m_isRestoringState && enabled != old)
        applyLaunchAtLoginPreference();
}

void FocusStore::setLoginItemStatus(const QString &status)
{
    assign(m_loginItemStatus, status, &FocusStore::loginItemStatusChanged, false);
}

bool FocusStore::launchAtLoginFromSystem() const
{
    return m_loginItems->status() == LoginItemStatus::enabled;
}

void FocusStore::applyLaunchAtLoginPreference()
{
    if (const std::optional<QString> failure = LoginItemService::setEnabled(*m_loginItems, m_launchAtLogin)) {
        setLoginItemStatus(u"ログイン起動: "_s + *failure);
        const bool wasRestoring = std::exchange(m_isRestoringState, true);
        setLaunchAtLogin(launchAtLoginFromSystem());
        m_isRestoringState = wasRestoring;
        save();
        return;
    }
    const QString word = LoginItemService::statusWord(m_loginItems->status());
    setLoginItemStatus(m_launchAtLogin ? u"ログイン時に起動します（"_s + word + u"）"_s
                                       : u"ログイン起動をオフにしました"_s);
    DebugLog::store().info(u"launchAtLogin="_s + boolText(m_launchAtLogin) + u" status="_s + word);
    save();
}

void FocusStore::refreshLoginItemStatus()
{
    const bool wasRestoring = std::exchange(m_isRestoringState, true);
    setLaunchAtLogin(launchAtLoginFromSystem());
    m_isRestoringState = wasRestoring;
    setLoginItemStatus(u"状態: "_s + LoginItemService::statusWord(m_loginItems->status()));
}

// =====================================================================================================
// Blocked applications
// =====================================================================================================

void FocusStore::setBlockedApps(const BlockedAppList &apps)
{
    assign(m_blockedApps, apps, &FocusStore::blockedAppsChanged, true);
}

void FocusStore::addBlockedApp(const QUrl &url)
{
    if (!url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    const QString fileName = QFileInfo(path).completeBaseName();
    QString name = fileName;
    std::optional<QString> desktopFileId;
    if (const std::optional<DesktopEntry> entry = DesktopEntry::load(path)) {
        name = entry->localizedValue(u"Name"_s).value_or(fileName);
        desktopFileId = entry->desktopFileId();
    }
    const QString id = desktopFileId.value_or(path);
    const auto listed = [&](const BlockedApp &app) {
        return app.id == id;
    };
    if (std::any_of(m_blockedApps.cbegin(), m_blockedApps.cend(), listed))
        return;
    BlockedAppList apps = m_blockedApps;
    apps.append(BlockedApp{id, name, desktopFileId, path});
    setBlockedApps(apps);
}

void FocusStore::removeBlockedApp(BlockedApp app)
{
    BlockedAppList apps = m_blockedApps;
    apps.removeIf([&](const BlockedApp &listed) { return listed.id == app.id; });
    setBlockedApps(apps);
}

// =====================================================================================================
// AI help
// =====================================================================================================

void FocusStore::setIsSortingTasks(bool sorting)
{
    assign(m_isSortingTasks, sorting, &FocusStore::isSortingTasksChanged, false);
}

// =====================================================================================================
// Pomodoro countdown: queries and operations
// =====================================================================================================

namespace {

constexpr int kTickIntervalMs = 1000;
constexpr int kStatusTitleCutAt = 19;
constexpr int kStatusTitleKept = 16;

bool isRegionalIndicatorAt(const QString &text, qsizetype index)
{
    if (index + 1 >= text.size() || !text.at(index).isHighSurrogate() || !text.at(index + 1).isLowSurrogate())
        return false;
    const char32_t code = QChar::surrogateToUcs4(text.at(index), text.at(index + 1));
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}

// The user-perceived characters of `text`. Qt's finder pairs the regional indicators of a flag wrongly
// when the flag follows an emoji, so within every run of them the boundaries are set here: one after each
// pair, none inside a pair.
QList<QStringView> graphemeClusters(const QString &text)
{
    QList<bool> boundary(text.size() + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        boundary[at] = true;
    for (qsizetype i = 0; i < text.size();) {
        if (!isRegionalIndicatorAt(text, i)) {
            ++i;
            continue;
        }
        int inRun = 0;
        for (; isRegionalIndicatorAt(text, i); i += 2) {
            if (inRun > 0)
                boundary[i] = inRun % 2 == 0;
            ++inRun;
        }
    }
    QList<QStringView> clusters;
    qsizetype start = 0;
    for (qsizetype at = 1; at <= text.size(); ++at) {
        if (boundary.at(at)) {
            clusters.append(QStringView(text).sliced(start, at - start));
            start = at;
        }
    }
    return clusters;
}

QString seconds(int value)
{
    return QString::number(value) + u"s"_s;
}

} // namespace

void FocusStore::setUpCountdownAndInbox(const FocusStoreServices &services)
{
    m_inboxWatcher = new InboxWatcher(
        services.inboxDirectory.isEmpty() ? InboxWatcher::inboxDirectory() : services.inboxDirectory, this);
}

int FocusStore::phaseDurationSeconds() const
{
    return (m_timerPhase == PomodoroPhase::shortBreak ? m_breakDurationMinutes : m_workDurationMinutes) * 60;
}

QString FocusStore::remainingText() const
{
    return u"%1:%2"_s.arg(m_remainingSeconds / 60, 2, 10, QChar(u'0'))
        .arg(m_remainingSeconds % 60, 2, 10, QChar(u'0'));
}

TimerUrgency FocusStore::timerUrgency() const
{
    if (m_timerPhase == PomodoroPhase::shortBreak)
        return TimerUrgency::normal;
    if (!m_isTimerRunning && m_remainingSeconds >= phaseDurationSeconds())
        return TimerUrgency::normal;
    if (m_remainingSeconds <= 60)
        return TimerUrgency::lastMinute;
    if (m_remainingSeconds <= 300)
        return TimerUrgency::lastFiveMinutes;
    return TimerUrgency::normal;
}

QString FocusStore::statusBarNowTitle() const
{
    const std::optional<TaskItem> task = activeTask();
    if (!task)
        return QString();
    const QList<QStringView> clusters = graphemeClusters(task->title);
    if (clusters.size() < kStatusTitleCutAt)
        return task->title;
    const QStringView last = clusters.at(kStatusTitleKept - 1);
    return QStringView(task->title).first(last.data() - task->title.constData() + last.size()) + u"…"_s;
}

bool FocusStore::shouldShowMenubarTimer() const
{
    if (!m_alwaysShowMenubarTimer)
        return m_isTimerRunning;
    return m_isTimerRunning || m_remainingSeconds < phaseDurationSeconds() ||
           m_timerPhase == PomodoroPhase::shortBreak;
}

void FocusStore::startPomodoro()
{
    if (m_remainingSeconds <= 0) {
        setRemainingSeconds(phaseDurationSeconds());
        m_firedSprintMilestones.clear();
    }
    // A phase that has not begun yet may nudge again, also after a reset to the same length.
    if (m_remainingSeconds == phaseDurationSeconds())
        m_firedSprintMilestones.clear();
    setIsTimerRunning(true);
    installTimer();
    DebugLog::timer().info(u"start phase="_s + PomodoroPhases::rawValue(m_timerPhase) + u" remaining="_s +
                           seconds(m_remainingSeconds));
}

void FocusStore::installTimer()
{
    // One timer for the life of the store: it runs exactly while the countdown runs, and every start
    // restarts its one-second rhythm.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setObjectName(u"pomodoroTimer"_s);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(kTickIntervalMs);
        connect(m_timer, &QTimer::timeout, this, &FocusStore::tick);
    }
    m_timer->start();
}

void FocusStore::pauseTimer()
{
    setIsTimerRunning(false);
    if (m_timer)
        m_timer->stop();
    if (DebugLog::isVerbose())
        DebugLog::timer().debug(u"paused remaining="_s + seconds(m_remainingSeconds));
}

void FocusStore::tick()
{
    if (!m_isTimerRunning)
        return;
    if (m_remainingSeconds >= 1) {
        setRemainingSeconds(m_remainingSeconds - 1);
        maybeFireSprintNudge();
        if (m_remainingSeconds % 30 == 0 && DebugLog::isVerbose())
            DebugLog::timer().debug(u"tick phase="_s + PomodoroPhases::rawValue(m_timerPhase) +
                                    u" remaining="_s + seconds(m_remainingSeconds));
        return;
    }
    handlePhaseComplete();
}

void FocusStore::maybeFireSprintNudge()
{
    if (!m_sprintNudgesEnabled || m_timerPhase != PomodoroPhase::work)
        return;
    for (const int milestone : {300, 60}) {
        // A nudge only for a phase strictly longer than the milestone: a five-minute phase starts at 300.
        if (m_remainingSeconds != milestone || milestone >= phaseDurationSeconds() ||
            m_firedSprintMilestones.contains(milestone))
            continue;
        m_firedSprintMilestones.insert(milestone);
        QString title;
        QString body;
        if (milestone == 300) {
            title = u"あと5分"_s;
            const std::optional<TaskItem> task = activeTask();
            body = task ? u"「"_s + task->title + u"」— 仕上げるなら今。"_s : u"残り5分。NOW だけ見よう。"_s;
        } else {
            title = u"あと1分"_s;
            body = u"クローズできるところまで。できなくてもOK、区切ろう。"_s;
        }
        flashStatus(title + u" — "_s + body);
        sound().play(u"Tink"_s);
        notifier().notify(u"🍅 "_s + title, body, u"kestrane.sprint."_s + QString::number(milestone));
        DebugLog::timer().info(u"sprint nudge at "_s + seconds(milestone));
    }
}

void FocusStore::handlePhaseComplete()
{
    const PomodoroPhase ended = m_timerPhase;
    pauseTimer();
    sound().play(u"Glass"_s);
    m_firedSprintMilestones.clear();

    const std::optional<TaskItem> task = activeTask();
    if (ended == PomodoroPhase::work) {
        const QString breakMinutes = QString::number(m_breakDurationMinutes);
        notifier().notify(u"🍅 作業完了"_s,
                          u"「"_s + (task ? task->title : u"フォーカス"_s) + u"」— "_s + breakMinutes +
                              u"分休憩に入ります"_s,
                          u"kestrane.pomodoro.work-done"_s);
        setTimerPhase(PomodoroPhase::shortBreak);
        setRemainingSeconds(m_breakDurationMinutes * 60);
        flashStatus(u"🍅 作業完了 → "_s + breakMinutes + u"分休憩"_s);
        DebugLog::timer().info(u"work complete → auto-start break "_s + seconds(m_breakDurationMinutes * 60));
        startPomodoro();
        return;
    }
    const QString body = openTaskCount() == 0
                             ? u"次のフォーカスを始めましょう"_s
                             : u"次の一手: "_s + (task ? task->title : u"タスクを選んでください"_s);
    notifier().notify(u"☕️ 休憩終了"_s, body, u"kestrane.pomodoro.break-done"_s);
    setTimerPhase(PomodoroPhase::work);
    setRemainingSeconds(m_workDurationMinutes * 60);
    flashStatus(u"休憩完了！次のポモドーロをどうぞ"_s);
    DebugLog::timer().info(u"break complete → ready for work"_s);
}

void FocusStore::setUpFullPhase(PomodoroPhase phase)
{
    pauseTimer();
    setTimerPhase(phase);
    setRemainingSeconds(phaseDurationSeconds());
    m_firedSprintMilestones.clear();
}

void FocusStore::resetPomodoro()
{
    setUpFullPhase(PomodoroPhase::work);
    DebugLog::timer().info(u"reset to work "_s + seconds(phaseDurationSeconds()));
}

void FocusStore::skipBreakToWork()
{
    setUpFullPhase(PomodoroPhase::work);
    flashStatus(u"作業セッションに戻しました"_s);
    DebugLog::timer().info(u"skipped break → work"_s);
}

void FocusStore::startBreakSession()
{
    setUpFullPhase(PomodoroPhase::shortBreak);
    flashStatus(u"休憩タイマーをセットしました"_s);
    DebugLog::timer().info(u"manual break "_s + seconds(phaseDurationSeconds()));
}

// =====================================================================================================
// Inbox: rescan, approve and dismiss
// =====================================================================================================

void FocusStore::startInboxWatcher()
{
    // The watcher is the store's child, so the handler can never outlive the store.
    m_inboxWatcher->setOnChange([this] { reloadInbox(true); });
    m_inboxWatcher->start();
    // Files already waiting become items without an announcement.
    reloadInbox(false);
}

void FocusStore::reloadInbox(bool notifyNewItems)
{
    const InboxItemList items = InboxFile::readFolder(m_inboxWatcher->directory());
    InboxItemList newItems;
    QSet<QString> ids;
    ids.reserve(items.size());
    for (const InboxItem &item : items) {
        if (!m_knownInboxIDs.contains(item.id))
            newItems.append(item);
        ids.insert(item.id);
    }
    // Ids of files that have gone are forgotten: a file that comes back counts as new.
    m_knownInboxIDs = std::move(ids);
    if (items == m_inboxItems)
        return;
    setInboxItems(items);
    DebugLog::store().info(u"inbox reloaded items="_s + QString::number(items.size()) + u" new="_s +
                           QString::number(newItems.size()));
    if (notifyNewItems && !newItems.isEmpty())
        notifier().notify(u"📥 TODO候補が"_s + QString::number(newItems.size()) + u"件届きました"_s,
                          newItems.first().text, u"kestrane.inbox.arrival"_s);
}

void FocusStore::removeInboxFile(const InboxItem &item)
{
    // A file that cannot be deleted comes back as a new item at the next rescan.
    QFile::remove(item.fileURL.toLocalFile());
    m_knownInboxIDs.remove(item.id);
    InboxItemList remaining = m_inboxItems;
    remaining.removeIf([&item](const InboxItem &other) { return other.id == item.id; });
    if (remaining.size() != m_inboxItems.size())
        setInboxItems(remaining);
}

void FocusStore::approveInboxItem(InboxItem item, bool makeActive)
{
    setSubtaskComposerParentID(std::nullopt);
    addTask(item.text, makeActive);
    removeInboxFile(item);
    flashStatus(u"InboxからTODOに追加しました"_s);
}

void FocusStore::approveAllInboxItems()
{
    const InboxItemList items = m_inboxItems;
    if (items.isEmpty())
        return;
    setSubtaskComposerParentID(std::nullopt);
    for (const InboxItem &item : items) {
        addTask(item.text);
        removeInboxFile(item);
    }
    flashStatus(u"Inboxの"_s + QString::number(items.size()) + u"件をTODOに追加しました"_s);
}

void FocusStore::dismissInboxItem(InboxItem item)
{
    removeInboxFile(item);
}

void FocusStore::dismissAllInboxItems()
{
    const InboxItemList items = m_inboxItems;
    if (items.isEmpty())
        return;
    for (const InboxItem &item : items)
        removeInboxFile(item);
    flashStatus(u"Inboxの"_s + QString::number(items.size()) + u"件を削除しました"_s);
}

// =====================================================================================================
// AI help: requests, proposals, the priority sort, the split and the key import
// =====================================================================================================

void FocusStore::startAutoSortAfterAdding()
{
    prioritizeTasksWithLLM();
}

AITaskClient &FocusStore::ai()
{
    // Made on first use: most stores (tests, benchmarks, a session without AI) never send a request.
    if (!m_ai)
        m_ai = new OpenRouterTaskSorter(this);
    return *m_ai;
}

TaskList FocusStore::openTopLevelTasks() const
{
    TaskList open;
    for (const TaskItem &task : m_tasks) {
        if (task.isTopLevel() && task.isOpen())
            open.append(task);
    }
    return open;
}

void FocusStore::askAssistant(const QString &prompt, QObject *context, AITaskClient::Done<QString> done)
{
    TaskList open;
    for (const TaskItem &task : m_tasks) {
        if (task.isOpen())
            open.append(task);
    }
    ai().chat(prompt, open, m_mediumGoal, m_apiKeyOverride, m_openRouterModel, context, std::move(done));
}

void FocusStore::proposePriorityOrderWithLLM(QObject *context, AITaskClient::Done<QList<QUuid>> done)
{
    const TaskList open = openTopLevelTasks();
    if (open.size() < 2) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(OpenRouterSorterError::notEnoughTasks); },
            Qt::QueuedConnection);
        return;
    }
    ai().prioritizedTaskIDs(open, m_activeTaskID, m_mediumGoal, m_apiKeyOverride, m_openRouterModel, context,
                            std::move(done));
}

void FocusStore::proposeSubtasksWithLLM(TaskItem task, QObject *context, AITaskClient::Done<QStringList> done)
{
    ai().splitTask(task, m_mediumGoal, m_apiKeyOverride, m_openRouterModel, context, std::move(done));
}

void FocusStore::applyPriorityOrder(const QList<QUuid> &orderedIDs)
{
    const TaskList ordered = TaskOrdering::applyPriorityOrder(m_tasks, orderedIDs);
    if (ordered == m_tasks)
        return;
    registerTaskUndo(u"優先順に並べ替え"_s);
    setTasks(ordered);
}

void FocusStore::insertSubtasks(const QStringList &titles, const QUuid &parentID)
{
    const qsizetype parentIndex = indexOf(parentID);
    if (parentIndex < 0 || !m_tasks.at(parentIndex).isTopLevel())
        return;

    constexpr qsizetype kMaxSubtasks = 6;
    QStringList cleaned;
    for (const QString &title : titles) {
        const QString trimmed = title.trimmed();
        if (!trimmed.isEmpty())
            cleaned.append(trimmed);
        if (cleaned.size() == kMaxSubtasks)
            break;
    }
    if (cleaned.isEmpty())
        return;

    registerTaskUndo(u"サブタスクを分割"_s);
    TaskItem parent = m_tasks.at(parentIndex);
    parent.isExpanded = false;
    TaskList next;
    next.reserve(m_tasks.size() + cleaned.size());
    for (const TaskItem &task : std::as_const(m_tasks)) {
        if (task.parentID == parentID)
            continue;
        if (task.id != parentID) {
            next.append(task);
            continue;
        }
        next.append(parent);
        for (const QString &title : std::as_const(cleaned))
            next.append(TaskItem::makeSubtask(parent, title, m_clock->now()));
    }
    setTasks(next);
}

void FocusStore::prioritizeTasksWithLLM()
{
    if (m_isSortingTasks)
        return;
    setIsSortingTasks(true);
    setSortStatus(u"整列中..."_s);
    QMetaObject::invokeMethod(
        this,
        [this] {
            proposePriorityOrderWithLLM(this, [this](const AIResult<QList<QUuid>> &result) {
                if (result.ok()) {
                    applyPriorityOrder(result.value());
                    flashStatus(u"優先順に整列しました"_s);
                } else {
                    flashStatus(u"整列できませんでした"_s);
                }
                setIsSortingTasks(false);
            });
        },
        Qt::QueuedConnection);
}

void FocusStore::splitTaskWithLLM(TaskItem task)
{
    if (m_isSortingTasks || !task.isTopLevel())
        return;
    setIsSortingTasks(true);
    setSortStatus(u"分割中..."_s);
    QMetaObject::invokeMethod(
        this,
        [this, task] {
            proposeSubtasksWithLLM(task, this, [this, id = task.id](const AIResult<QStringList> &result) {
                if (result.ok()) {
                    insertSubtasks(result.value(), id);
                    flashStatus(u"サブタスクを追加しました"_s);
                } else {
                    flashStatus(u"分割できませんでした"_s);
                }
                setIsSortingTasks(false);
            });
        },
        Qt::QueuedConnection);
}

void FocusStore::importOpenRouterKeyFromOnePassword()
{
    setApiImportStatus(u"1Passwordから取得中..."_s);
    ai().importKeyFromOnePassword(this, [this](const AIResult<QString> &result) {
        if (!result.ok()) {
            setApiImportStatus(u"1Passwordから取得できませんでした"_s);
            return;
        }
        // Only a store that persists asks the keyring, and its answer decides the report.
        if (m_persistenceEnabled)
            m_importedKeyAwaitingWrite = result.value();
        setApiKeyOverride(result.value());
        if (!m_persistenceEnabled)
            setApiImportStatus(kKeyNotSavedText);
    });
}

void FocusStore::apiKeyWriteFinished(const QString &key, bool stored)
{
    if (!m_importedKeyAwaitingWrite)
        return;
    if (key != *m_importedKeyAwaitingWrite) {
        // An earlier write, or a newer key typed over the imported one, whose write replaced it: that import
        // has nothing left to report.
        if (m_apiKeyOverride != *m_importedKeyAwaitingWrite) {
            m_importedKeyAwaitingWrite.reset();
            setApiImportStatus(QString());
        }
        return;
    }
    m_importedKeyAwaitingWrite.reset();
    setApiImportStatus(stored ? u"OpenRouter APIキーを保存しました"_s : kKeyNotSavedText);
}
