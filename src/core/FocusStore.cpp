/*
 * Builds the store from its parts, wires their signals together and carries out the actions that
 * touch more than one part, such as adding a task and then asking for a sort. Parts report upward
 * through signals: their changes are passed on as storeChanged, and their messages land on one
 * status line shared with save warnings and AI progress. Actions that change several parts open a
 * batch on m_batching, which the task list and the persistence also hold. The composer's parent id
 * carries the choice made in beginAddSubtask() over to the next addTask().
 */
#include "FocusStore.h"

#include "AIAssistant.h"
#include "ApiKeySetting.h"
#include "DebugLog.h"
#include "InboxQueue.h"
#include "InboxWatcher.h"
#include "JsonValues.h"
#include "PomodoroCountdown.h"
#include "StorePersistence.h"
#include "StoreSettings.h"
#include "TaskListState.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStatusClearDelayMs = 6000;

// Stays on the status line while changes cannot be written, so that nobody goes on working in the belief
// that they are kept.
const QString kNotSavedText =
    u"⚠️ 保存できませんでした（変更はディスクにありません）"_s;

} // namespace

FocusStore::FocusStore(const FocusStoreServices &services, FocusStoreOptions options, QObject *parent)
    : QObject(parent)
{
    // Q_ASSERT compiles to nothing under QT_NO_DEBUG, while these five pointers are dereferenced
    // below in every build, so callers must set them all.
    Q_ASSERT(services.clock && services.loginItems && services.notifier && services.sound && services.ai);
    Q_ASSERT(!options.persistent || (services.storage && services.secureStore));
    // Without persistence the user's settings and keyring are never touched at all.
    StateStorage *storage = options.persistent ? services.storage : nullptr;
    SecureStore *keyring = options.persistent ? services.secureStore : nullptr;

    // The order matters: the countdown takes a reference to the task list, the assistant to the
    // tasks, settings and key, and the persistence to four parts, so those must exist first.
    m_tasks = new TaskListState(*services.clock, m_batching, this);
    m_settings = new StoreSettings(*services.loginItems, this);
    m_apiKey = new ApiKeySetting(keyring, *services.ai, this);
    m_countdown = new PomodoroCountdown(*m_tasks, *services.notifier, *services.sound, this);
    m_inbox = new InboxQueue(services.inboxDirectory.isEmpty() ? InboxWatcher::inboxDirectory()
                                                               : services.inboxDirectory,
                             *services.notifier, this);
    m_assistant = new AIAssistant(*m_tasks, *m_settings, *m_apiKey, *services.ai, this);
    m_persistence = new StorePersistence(storage, *services.clock, *services.notifier, m_batching,
                                         {*m_tasks, *m_countdown, *m_settings, *m_apiKey}, this);

    m_statusClearTimer = new QTimer(this);
    m_statusClearTimer->setObjectName(u"statusClearTimer"_s);
    m_statusClearTimer->setSingleShot(true);
    m_statusClearTimer->setInterval(kStatusClearDelayMs);
    connect(m_statusClearTimer, &QTimer::timeout, this, &FocusStore::clearStatusAndOffer);
    // Connected before load() and start() below, so whatever a part emits during them already
    // reaches the store.
    for (StorePart *part : std::initializer_list<StorePart *>{m_tasks, m_settings, m_apiKey, m_countdown,
                                                              m_inbox, m_assistant}) {
        connect(part, &StorePart::statusFlashed, this, &FocusStore::flashStatus);
        connect(part, &StorePart::changed, this, &FocusStore::storeChanged);
    }
    connect(m_assistant, &AIAssistant::statusTextSet, this, &FocusStore::setSortStatus);
    // Written directly, not flashed: the six seconds of a flash must not take the warning away, and each
    // failed save shows it again over whatever the change itself said.
    connect(m_persistence, &StorePersistence::saveFailed, this, [this] { setSortStatus(kNotSavedText); });
    // Removes the warning once saving works again, but only if it is still showing; a newer
    // message is left alone.
    connect(m_persistence, &StorePersistence::isSaveFailingChanged, this, [this] {
        if (!m_persistence->isSaveFailing() && m_sortStatus == kNotSavedText)
            setSortStatus(QString());
    });

    if (options.persistent) {
        m_persistence->load();
        // Written directly, so that it stays until something else is said.
        if (!m_persistence->loadNotice().isEmpty())
            setSortStatus(m_persistence->loadNotice());
    }
    if (options.watchInbox)
        m_inbox->start();
}

FocusStore::~FocusStore() = default;

// The field is set before either signal goes out, so a slot that calls the getter sees the new
// value. Both signals are sent even when the value is unchanged.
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

// Runs when the flash time is over and ends the message and the task list's offer together. While
// saving still fails, the line falls back to the warning instead of going blank, because the flash
// may have covered it.
void FocusStore::clearStatusAndOffer()
{
    setSortStatus(m_persistence->isSaveFailing() ? kNotSavedText : QString());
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
    // With no parent set, the next text from the composer becomes a top-level task.
    setSubtaskComposerParentID(std::nullopt);
    // Counting up gives a new value each time, so a repeated request is still seen as a change.
    setComposerFocusToken(m_composerFocusToken + 1);
}

void FocusStore::beginAddSubtask(QUuid id)
{
    const SaveBatching::Batch batch(m_batching);
    const qsizetype index = m_tasks->indexOf(id);
    if (index < 0)
        return;
    // A copy, since the title is still needed for the log after expand() has worked on the list.
    const TaskItem task = m_tasks->tasks().at(index);
    // Only a top-level task that is not deferred can be given subtasks from the composer.
    if (task.parentID || task.isDeferred)
        return;
    m_settings->setIsTodoListHidden(false);
    m_tasks->expand(id);
    setSubtaskComposerParentID(id);
    setComposerFocusToken(m_composerFocusToken + 1);
    DebugLog::store().debug(u"begin add subtask for "_s + task.title);
}

void FocusStore::addTask(const QString &title, bool makeActive, std::optional<QUuid> parentID)
{
    const SaveBatching::Batch batch(m_batching);
    const QString trimmed = title.trimmed();
    // Blank text returns before the composer's parent is cleared, so the user can go on typing a
    // subtask for the same task.
    if (trimmed.isEmpty())
        return;

    // A parent passed by the caller wins over the composer's and is accepted even when deferred.
    // Example: the composer points at P and P is then deferred; addTask("x") finds P unusable,
    // clears the composer and adds "x" at the top level, whereas addTask("x", false, P) still adds
    // a subtask.
    const bool fromComposer = !parentID.has_value();
    const std::optional<QUuid> parent = parentID ? parentID : m_subtaskComposerParentID;
    if (parent) {
        const qsizetype index = m_tasks->indexOf(*parent);
        // The composer's parent may have been deleted, cleared or deferred while the user typed; the text
        // is then kept as a new top-level task rather than dropped.
        const bool parentUsable = index >= 0 && !(fromComposer && m_tasks->tasks().at(index).isDeferred);
        // Cleared whether or not the parent is usable, so one choice of parent serves one task.
        setSubtaskComposerParentID(std::nullopt);
        if (parentUsable) {
            m_tasks->addSubtask(*parent, trimmed);
            DebugLog::store().debug(u"added subtask under "_s + JsonValues::uuidToString(*parent) + u": "_s +
                                    trimmed);
            return;
        }
    }

    // Reached only for top-level tasks; a subtask returns above without asking for a sort.
    if (m_tasks->addTask(trimmed, makeActive) && m_settings->autoSortAfterAdding())
        m_assistant->prioritizeTasksWithLLM();
}

void FocusStore::deferTask(QUuid id, TaskQuadrant quadrant)
{
    const SaveBatching::Batch batch(m_batching);
    // When the task list refuses, neither the composer nor the deferred section changes and no
    // message appears.
    if (!m_tasks->deferTask(id, quadrant))
        return;
    // A deferred task may not stay the composer's parent; a composer open for another task is left
    // as it is.
    if (m_subtaskComposerParentID == id)
        setSubtaskComposerParentID(std::nullopt);
    m_settings->setIsDeferredSectionExpanded(true);
    flashStatus(u"あとでやるへ移動しました"_s);
}

void FocusStore::approveInboxItem(InboxItem item, bool makeActive)
{
    const SaveBatching::Batch batch(m_batching);
    // Must come before addTask(), which would otherwise take the composer's parent and file the
    // inbox item as its subtask.
    setSubtaskComposerParentID(std::nullopt);
    addTask(item.text, makeActive);
    m_inbox->dismissInboxItem(item);
    flashStatus(u"InboxからTODOに追加しました"_s);
}

void FocusStore::approveAllInboxItems()
{
    // A local copy, so the titles, the dismissal and the count in the message all refer to the
    // same items.
    const InboxItemList items = m_inbox->inboxItems();
    if (items.isEmpty())
        return;
    // One save and one publication of each list for the whole batch; each item is still its own undo step.
    const SaveBatching::Batch batch(m_batching);
    setSubtaskComposerParentID(std::nullopt);
    QStringList titles;
    titles.reserve(items.size());
    for (const InboxItem &item : items)
        titles.append(item.text);
    // One sort request covers the batch: three approved items with automatic sorting on lead to
    // one call, and none is made if no task was added.
    if (m_tasks->addTasks(titles) > 0 && m_settings->autoSortAfterAdding())
        m_assistant->prioritizeTasksWithLLM();
    m_inbox->dismissInboxItems(items);
    flashStatus(u"Inboxの"_s + QString::number(items.size()) + u"件をTODOに追加しました"_s);
}
