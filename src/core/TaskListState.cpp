/*
 * Keeps one task list with its NOW id, answers queries over it, and edits it with undo, redo and
 * drag reordering. An operation checks its input against the current list, records a snapshot
 * through registerTaskUndo(), edits a copy and hands that to setTasks(). The order matters: the
 * snapshot must be taken before the write, and a successor for the NOW id must be looked up after
 * it, because nextOpenTaskID() reads the live list. Undo and redo swap whole snapshots between two
 * histories. A revision counter shared by both lets a drag notice that its start snapshot is out
 * of date.
 */
#include "TaskListState.h"

#include "Clock.h"
#include "DebugLog.h"
#include "SaveBatching.h"
#include "TaskListRepair.h"
#include "TaskOrdering.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

// Both the clock and the batching object are held by reference, so they must outlive this object.
TaskListState::TaskListState(Clock &clock, SaveBatching &batching, QObject *parent)
    : StorePart(parent)
    , m_clock(clock)
    , m_batching(batching)
{}

void TaskListState::setTasks(const TaskList &tasks)
{
    // Neither the list rules nor the undo history are handled here. A caller that wants an undo
    // step must register it before this write, since the step stores the list as it stands at that
    // moment.
    assign(m_tasks, tasks, &TaskListState::tasksChanged, true);
}

void TaskListState::setActiveTaskID(std::optional<QUuid> id)
{
    // The id is not checked against the list. It may name a done, deferred or missing task, and
    // activeTask() copes with that by falling back.
    assign(m_activeTaskID, id, &TaskListState::activeTaskIDChanged, true);
}

void TaskListState::setPendingUndo(const std::optional<DeletionSnapshot> &offer)
{
    assign(m_pendingUndo, offer, &TaskListState::pendingUndoChanged, false);
}

// =====================================================================================================
// Queries
// =====================================================================================================

std::optional<TaskItem> TaskListState::activeTask() const
{
    // An id that names a task which is not open is passed over rather than treated as "none", so
    // the loop below still finds a task to show while any task is open.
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

int TaskListState::openTaskCount() const
{
    return static_cast<int>(std::count_if(m_tasks.cbegin(), m_tasks.cend(), [](const TaskItem &task) {
        return task.isTopLevel() && task.isOpen();
    }));
}

int TaskListState::completedTodayCount() const
{
    // Compared in UTC, as the dates are kept: a local time would ask the time-zone database per task.
    const QDateTime startOfToday = m_clock.now().toLocalTime().date().startOfDay().toUTC();
    // In a zone nine hours ahead of UTC, today starts at 15:00 UTC of the previous day: a task
    // completed at 14:59 UTC is not counted, one completed at 15:00 is. A done task without a
    // completion time is not counted either.
    return static_cast<int>(std::count_if(m_tasks.cbegin(), m_tasks.cend(), [&](const TaskItem &task) {
        return task.isDone && task.completedAt && *task.completedAt >= startOfToday;
    }));
}

TaskList TaskListState::deferredTasks() const
{
    return filtered(
        [](const TaskItem &task) { return task.isTopLevel() && task.isDeferred && !task.isDone; });
}

TaskList TaskListState::visibleTasks() const
{
    // Subtasks grouped by parent once, so that the list stays linear in the number of tasks.
    QHash<QUuid, QList<qsizetype>> children;
    // Indexes are collected in list order, so subtasks keep their relative order below the parent
    // even where they do not stand directly behind it in the list. Deferred subtasks are dropped
    // here, done ones are not.
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const TaskItem &task = m_tasks.at(i);
        if (task.parentID && !task.isDeferred)
            children[*task.parentID].append(i);
    }
    TaskList result;
    result.reserve(m_tasks.size());
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const TaskItem &task = m_tasks.at(i);
        // Subtasks are skipped as rows of their own; they enter the result only through their
        // parent. The subtasks of a done or deferred parent therefore do not appear at all.
        if (!task.isTopLevel() || !task.isOpen())
            continue;
        result.appendFrom(m_tasks, i);
        if (!task.isExpanded)
            continue;
        const auto found = children.constFind(task.id);
        if (found == children.cend())
            continue;
        for (const qsizetype index : *found)
            result.appendFrom(m_tasks, index);
    }
    return result;
}

TaskList TaskListState::childTasks(const QUuid &parentID) const
{
    // The parent id is optional, and an empty optional never equals an id, so top-level tasks
    // cannot match.
    return filtered([&](const TaskItem &task) { return task.parentID == parentID; });
}

TaskList TaskListState::completedTasks() const
{
    return filtered([](const TaskItem &task) { return task.isTopLevel() && task.isDone; });
}

TaskList TaskListState::topLevelTasks() const
{
    return filtered([](const TaskItem &task) { return task.isTopLevel(); });
}

TaskList TaskListState::openTasks() const
{
    return filtered([](const TaskItem &task) { return task.isOpen(); });
}

TaskList TaskListState::openTopLevelTasks() const
{
    return filtered([](const TaskItem &task) { return task.isTopLevel() && task.isOpen(); });
}

template<typename Predicate>
TaskList TaskListState::filtered(Predicate predicate) const
{
    TaskList result;
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        if (predicate(m_tasks.at(i)))
            result.appendFrom(m_tasks, i);
    }
    return result;
}

// Searches forward from the position behind `after`, then wraps round to the start and goes up to
// and including `after`. With five tasks and `after` 2 the order is 3, 4, 0, 1, 2. It reads the
// live list, so callers write their change first; otherwise the task just finished or deferred
// could be found again.
std::optional<QUuid> TaskListState::nextOpenTaskID(qsizetype after) const
{
    const qsizetype count = m_tasks.size();
    if (count == 0)
        return std::nullopt;
    // The clamp allows `after` to be -1, which starts at 0, or to lie at or past the end, which
    // skips this loop and leaves the work to the one below.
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

qsizetype TaskListState::indexOf(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks.at(i).id == id)
            return i;
    }
    return -1;
}

// Looks one level up only, which is enough because the list rules allow no subtask of a subtask.
bool TaskListState::isInFamily(const TaskItem &task, const QUuid &parentID)
{
    return task.id == parentID || task.parentID == parentID;
}

void TaskListState::activateFirstOpenTask()
{
    const auto open =
        std::find_if(m_tasks.cbegin(), m_tasks.cend(), [](const TaskItem &task) { return task.isOpen(); });
    // With no open task the NOW id is cleared rather than left pointing at the old task.
    setActiveTaskID(open == m_tasks.cend() ? std::nullopt : std::optional<QUuid>(open->id));
}

void TaskListState::repairActiveTaskID()
{
    if (!m_activeTaskID)
        return;
    // A missing id gives -1 and is left alone, as is a done task that is not deferred;
    // activeTask() already falls back for both.
    const qsizetype index = indexOf(*m_activeTaskID);
    if (index >= 0 && m_tasks.at(index).isDeferred)
        activateFirstOpenTask();
}

void TaskListState::repairListRules()
{
    bool repaired = false;
    // The report callback doubles as the change flag: a repair is always reported, so a list that
    // needed none is not written back.
    const TaskList next = TaskListRepair::repaired(m_tasks, [&repaired](const QString &line) {
        DebugLog::store().info(u"saved task list: "_s + line);
        repaired = true;
    });
    if (repaired)
        setTasks(next);
}

// =====================================================================================================
// Task operations
// =====================================================================================================

bool TaskListState::addTask(const QString &title, bool makeActive)
{
    // The batch lives until the function returns, so the list write and the NOW id write both fall
    // inside it.
    const SaveBatching::Batch batch(m_batching);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return false;

    // Comes after the title check, so that a blank title leaves no empty step in the history and
    // does not clear the redo steps.
    registerTaskUndo(u"TODOを追加"_s);
    const TaskItem task = TaskItem::make(trimmed, m_clock.now());
    TaskList next = m_tasks;
    next.prepend(task);
    setTasks(next);
    if (makeActive || !m_activeTaskID)
        setActiveTaskID(task.id);
    DebugLog::store().debug(u"added task: "_s + trimmed + u" makeActive="_s +
                            (makeActive ? u"true"_s : u"false"_s));
    return true;
}

qsizetype TaskListState::addTasks(const QStringList &titles)
{
    const SaveBatching::Batch batch(m_batching);
    QStringList trimmedTitles;
    trimmedTitles.reserve(titles.size());
    for (const QString &title : titles) {
        if (QString trimmed = title.trimmed(); !trimmed.isEmpty())
            trimmedTitles.append(std::move(trimmed));
    }
    if (trimmedTitles.isEmpty())
        return 0;

    // The steps of all but the newest maxHistoryCount adds would be dropped from the history at once, so
    // their snapshots are never taken: each one would copy the whole list.
    const qsizetype firstRecorded = std::max<qsizetype>(0, trimmedTitles.size() - maxHistoryCount);
    withdrawOffer();
    TaskList next = m_tasks;
    // The NOW id is tracked in a local alongside `next`, so that each recorded snapshot pairs the
    // list with the id that addTask() would have left at that point. If none was set, the first
    // added title becomes NOW and the later ones do not replace it.
    std::optional<QUuid> active = m_activeTaskID;
    for (qsizetype i = 0; i < trimmedTitles.size(); ++i) {
        if (i >= firstRecorded)
            m_undoHistory.append(HistoryEntry{{next, active}, u"TODOを追加"_s});
        const TaskItem task = TaskItem::make(trimmedTitles.at(i), m_clock.now());
        next.prepend(task);
        if (!active)
            active = task.id;
        DebugLog::store().debug(u"added task: "_s + task.title + u" makeActive=false"_s);
    }
    // Steps from before this call may still be in the history; the oldest ones go first.
    if (m_undoHistory.size() > maxHistoryCount)
        m_undoHistory.remove(0, m_undoHistory.size() - maxHistoryCount);
    m_redoHistory.clear();
    // Counts every title, including those whose snapshot was skipped, so the revision moves as far
    // as the same number of single adds would move it.
    m_historyRevision += static_cast<quint64>(trimmedTitles.size());

    setTasks(next);
    if (active != m_activeTaskID)
        setActiveTaskID(active);
    return trimmedTitles.size();
}

void TaskListState::addSubtask(const QUuid &parentID, const QString &title)
{
    const SaveBatching::Batch batch(m_batching);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    const qsizetype parentIndex = indexOf(parentID);
    if (parentIndex < 0)
        return;

    registerTaskUndo(u"サブタスクを追加"_s);
    TaskList next = m_tasks;
    const TaskItem subtask = TaskItem::makeSubtask(next.at(parentIndex), trimmed, m_clock.now());
    // Existing subtasks are counted to find the place behind them: a parent at index 2 with three
    // subtasks puts the new one at 2 + 1 + 3 = 6. The minimum keeps the index inside the list when
    // the subtasks do not all stand behind the parent.
    const auto siblings = std::count_if(next.cbegin(), next.cend(),
                                        [&](const TaskItem &task) { return task.parentID == parentID; });
    next.insert(std::min(parentIndex + 1 + siblings, next.size()), subtask);
    // The index is still valid after the insertion, because the new subtask always lands behind
    // the parent.
    next[parentIndex].isExpanded = true;
    setTasks(next);
}

bool TaskListState::deferTask(QUuid id, TaskQuadrant quadrant)
{
    const SaveBatching::Batch batch(m_batching);
    const qsizetype index = indexOf(id);
    if (index < 0)
        return false;
    const TaskItem &task = m_tasks.at(index);
    if (!task.isTopLevel() || task.isDone || task.isDeferred)
        return false;

    registerTaskUndo(u"あとでやるに移動"_s);
    TaskList next = m_tasks;
    bool nowInFamily = false;
    // The whole family changes together, since a subtask must share its parent's deferral and
    // quadrant. The same pass notes whether the NOW id names one of its members.
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (!isInFamily(next.at(i), id))
            continue;
        TaskItem &member = next[i];
        member.isDeferred = true;
        member.quadrant = quadrant;
        nowInFamily = nowInFamily || member.id == m_activeTaskID;
    }
    setTasks(next);
    // Runs after the list write, when the family is no longer open. With A, its subtask a1 and B
    // in the list, deferring A at index 0 while a1 is NOW skips a1 and picks B if B is open.
    if (nowInFamily)
        setActiveTaskID(nextOpenTaskID(index));
    return true;
}

void TaskListState::restoreDeferredTask(QUuid id)
{
    const SaveBatching::Batch batch(m_batching);
    const qsizetype index = indexOf(id);
    if (index < 0 || !m_tasks.at(index).isTopLevel() || !m_tasks.at(index).isDeferred)
        return;

    registerTaskUndo(u"TODOに戻す"_s);
    TaskList next = m_tasks;
    // Only the deferral is cleared; each member keeps its quadrant and its done state.
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (isInFamily(next.at(i), id))
            next[i].isDeferred = false;
    }
    setTasks(next);
    Q_EMIT statusFlashed(u"TODOに戻しました"_s);
}

void TaskListState::setQuadrant(TaskQuadrant quadrant, QUuid id)
{
    const SaveBatching::Batch batch(m_batching);
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    const TaskItem &task = m_tasks.at(index);
    // Choosing the quadrant the task already has stops here, so it adds no undo step and flashes
    // no message.
    if (!task.isTopLevel() || !task.isDeferred || task.quadrant == quadrant)
        return;

    registerTaskUndo(u"4象限を変更"_s);
    TaskList next = m_tasks;
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (isInFamily(next.at(i), id))
            next[i].quadrant = quadrant;
    }
    setTasks(next);
    Q_EMIT statusFlashed(TaskQuadrants::title(quadrant) + u"へ移動しました"_s);
}

void TaskListState::toggleDone(QUuid id)
{
    const SaveBatching::Batch batch(m_batching);
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;

    // Read before the write, because it decides both the name of the undo step and whether the NOW
    // id moves on. Only the named task is toggled; its subtasks keep their own state.
    const bool becomesDone = !m_tasks.at(index).isDone;
    registerTaskUndo(becomesDone ? u"完了"_s : u"未完了に戻す"_s);
    TaskList next = m_tasks;
    TaskItem &entry = next[index];
    entry.isDone = becomesDone;
    if (becomesDone)
        entry.completedAt = m_clock.now();
    else
        entry.completedAt.reset();
    setTasks(next);
    // Finishing the NOW task passes NOW to the next open task in list order, wrapping to the top.
    // Reopening a task leaves the NOW id as it is.
    if (becomesDone && m_activeTaskID == id)
        setActiveTaskID(nextOpenTaskID(index));
}

void TaskListState::setActive(QUuid id)
{
    const SaveBatching::Batch batch(m_batching);
    if (m_activeTaskID == id)
        return;
    const qsizetype index = indexOf(id);
    if (index < 0 || !m_tasks.at(index).isOpen())
        return;

    registerTaskUndo(u"NOWを変更"_s);
    setActiveTaskID(id);
}

void TaskListState::toggleExpanded(QUuid id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    // A task without subtasks has nothing to open, so its flag is not flipped and nothing is
    // written.
    const bool hasSubtasks = std::any_of(m_tasks.cbegin(), m_tasks.cend(),
                                         [&](const TaskItem &entry) { return entry.parentID == id; });
    if (!hasSubtasks)
        return;

    TaskList next = m_tasks;
    next[index].isExpanded = !next.at(index).isExpanded;
    setTasks(next);
}

void TaskListState::expand(const QUuid &id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    TaskList next = m_tasks;
    next[index].isExpanded = true;
    setTasks(next);
}

void TaskListState::updateTaskTitle(QUuid id, const QString &title)
{
    const SaveBatching::Batch batch(m_batching);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    const qsizetype index = indexOf(id);
    if (index < 0 || m_tasks.at(index).title == trimmed)
        return;

    registerTaskUndo(u"名前を変更"_s);
    TaskList next = m_tasks;
    next[index].title = trimmed;
    setTasks(next);
}

void TaskListState::deleteTask(QUuid id)
{
    const SaveBatching::Batch batch(m_batching);
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;

    // The offer is built from the list before the deletion, but published only after
    // registerTaskUndo(), which withdraws any standing offer and would take this one away too.
    const DeletionSnapshot offer{m_tasks, m_activeTaskID};
    registerTaskUndo(u"削除"_s);
    setPendingUndo(offer);

    // NOW must also move on when the deleted task was only shown as NOW by the fallback in
    // activeTask(), or when the NOW id names one of its subtasks, which go with it. This is judged
    // before the write, while those tasks can still be found.
    const std::optional<TaskItem> shown = activeTask();
    bool moveNow = m_activeTaskID == id || (shown && shown->id == id);
    if (!moveNow && m_activeTaskID) {
        moveNow = std::any_of(m_tasks.cbegin(), m_tasks.cend(), [&](const TaskItem &entry) {
            return entry.id == *m_activeTaskID && entry.parentID == id;
        });
    }

    TaskList next = m_tasks;
    next.removeAt(index);
    next.removeIf([&](const TaskItem &entry) { return entry.parentID == id; });
    setTasks(next);
    // After the removal, the task that followed the family stands at `index`, so the search begins
    // there. Deleting B at index 1 from A, B, b1, C leaves A, C and starts at 1 with C. For index
    // 0 the argument is -1, which also starts at the top.
    if (moveNow)
        setActiveTaskID(nextOpenTaskID(index - 1));
    Q_EMIT statusFlashed(u"削除しました"_s);
}

void TaskListState::clearCompleted()
{
    const SaveBatching::Batch batch(m_batching);
    // Ids are gathered before anything is removed, so the later pass can tell whether a subtask's
    // parent is going, wherever the two stand in the list.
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
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const TaskItem &task = m_tasks.at(i);
        if (task.isDone) {
            ++removedCount;
            continue;
        }
        next.appendFrom(m_tasks, i);
        // An open subtask of a removed parent stays where it is, as a top-level task.
        if (task.parentID && removed.contains(*task.parentID))
            next.last().parentID.reset();
    }
    setTasks(next);
    // The new list is already in place, so the first open task is picked from what remains. A NOW
    // id that was not removed is not touched.
    if (m_activeTaskID && removed.contains(*m_activeTaskID))
        activateFirstOpenTask();
    Q_EMIT statusFlashed(u"完了済み"_s + QString::number(removedCount) + u"件を削除しました"_s);
}

void TaskListState::applyPriorityOrder(const QList<QUuid> &orderedIDs)
{
    const TaskList ordered = TaskOrdering::applyPriorityOrder(m_tasks, orderedIDs);
    // An ordering that leaves the list as it is records no step, which also keeps the redo
    // history.
    if (ordered == m_tasks)
        return;
    registerTaskUndo(u"優先順に並べ替え"_s);
    setTasks(ordered);
}

void TaskListState::insertSubtasks(const QStringList &titles, const QUuid &parentID)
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
        // Blank titles do not count towards the limit; the titles after the sixth usable one are
        // ignored.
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
    // Rebuilds the list in one pass: old subtasks are left out wherever they stand, and the new
    // ones go directly behind the parent in the given order. A NOW id that named an old subtask is
    // not changed here, so activeTask() falls back to the first open task.
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const TaskItem &task = m_tasks.at(i);
        if (task.parentID == parentID)
            continue;
        if (task.id != parentID) {
            next.appendFrom(m_tasks, i);
            continue;
        }
        next.append(parent);
        for (const QString &title : std::as_const(cleaned))
            next.append(TaskItem::makeSubtask(parent, title, m_clock.now()));
    }
    setTasks(next);
}

// =====================================================================================================
// Undo and redo
// =====================================================================================================

void TaskListState::registerTaskUndo(const QString &actionName, std::optional<TaskSnapshot> snapshot)
{
    // The standing offer belongs to an older step, so it goes before the new one is added.
    withdrawOffer();
    // Without a snapshot the present state is stored, so the call must come before the edit.
    // endTaskReorder() passes its own, because by then the list has already been moved.
    m_undoHistory.append(HistoryEntry{snapshot ? std::move(*snapshot) : currentSnapshot(), actionName});
    if (m_undoHistory.size() > maxHistoryCount)
        m_undoHistory.remove(0, m_undoHistory.size() - maxHistoryCount);
    // The redo steps lead on from a state that the new edit leaves behind, so they cannot be
    // applied any more.
    m_redoHistory.clear();
    ++m_historyRevision;
}

void TaskListState::undo()
{
    const SaveBatching::Batch batch(m_batching);
    if (m_undoHistory.isEmpty())
        return;
    const HistoryEntry entry = m_undoHistory.takeLast();
    withdrawOffer();
    // The present state must be saved before applySnapshot() overwrites it. It takes the same
    // action name along, so redo can report the step under the name undo used.
    m_redoHistory.append(HistoryEntry{currentSnapshot(), entry.actionName});
    ++m_historyRevision;
    applySnapshot(entry.snapshot);
    Q_EMIT statusFlashed(entry.actionName + u"を元に戻しました"_s);
}

void TaskListState::redo()
{
    const SaveBatching::Batch batch(m_batching);
    if (m_redoHistory.isEmpty())
        return;
    const HistoryEntry entry = m_redoHistory.takeLast();
    withdrawOffer();
    // No trimming is needed: undo and redo only move steps from one history to the other, so
    // together they never exceed the limit that held when the last step was registered.
    m_undoHistory.append(HistoryEntry{currentSnapshot(), entry.actionName});
    ++m_historyRevision;
    applySnapshot(entry.snapshot);
    Q_EMIT statusFlashed(entry.actionName + u"をやり直しました"_s);
}

void TaskListState::applySnapshot(const TaskSnapshot &snapshot)
{
    // Touches neither history, so undo, redo and a cancelled drag can share it and do their own
    // bookkeeping.
    setTasks(snapshot.tasks);
    setActiveTaskID(snapshot.activeTaskID);
}

void TaskListState::withdrawOffer()
{
    if (m_pendingUndo)
        setPendingUndo(std::nullopt);
}

// =====================================================================================================
// Drag reordering
// =====================================================================================================

void TaskListState::beginTaskReorder()
{
    // A second begin of the same drag keeps the first start. A snapshot from before the latest undo step
    // belongs to a drag that never ended; restoring it later would undo unrelated work, so start afresh.
    if (m_reorderStartSnapshot && m_reorderStartRevision == m_historyRevision)
        return;
    m_reorderStartSnapshot = currentSnapshot();
    // Adding a step, undoing and redoing all advance the revision, while moveTask() does not, so
    // the numbers stay equal for the length of an undisturbed drag.
    m_reorderStartRevision = m_historyRevision;
}

void TaskListState::moveTask(const QUuid &draggedID, const QUuid &targetID, bool placeAfter)
{
    if (draggedID == targetID)
        return;
    const auto movable = [this](const QUuid &id) {
        const qsizetype index = indexOf(id);
        return index >= 0 && m_tasks.at(index).isTopLevel() && !m_tasks.at(index).isDeferred;
    };
    if (!movable(draggedID) || !movable(targetID))
        return;

    // The list is split into the dragged family and everything else, each in its existing order,
    // and the insertion point is then found in `rest`. Positions from the full list would be off
    // by the number of family members taken out before them.
    QList<qsizetype> block;
    TaskList rest;
    rest.reserve(m_tasks.size());
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        if (isInFamily(m_tasks.at(i), draggedID))
            block.append(i);
        else
            rest.appendFrom(m_tasks, i);
    }

    qsizetype insertAt = rest.size();
    const auto target =
        std::find_if(rest.cbegin(), rest.cend(), [&](const TaskItem &task) { return task.id == targetID; });
    if (target != rest.cend()) {
        insertAt = target - rest.cbegin();
        // Moves the insertion point past the last member of the target's family. Dragging A behind
        // B in A, a1, B, b1, C leaves B, b1, C as the rest; the point goes from 0 to 1 to 2, and
        // the result is B, b1, A, a1, C.
        if (placeAfter) {
            for (qsizetype i = insertAt; i < rest.size(); ++i) {
                if (isInFamily(rest.at(i), targetID))
                    insertAt = i + 1;
            }
        }
    }
    TaskList next;
    next.reserve(m_tasks.size());
    for (qsizetype i = 0; i < insertAt; ++i)
        next.appendFrom(rest, i);
    for (const qsizetype index : std::as_const(block))
        next.appendFrom(m_tasks, index);
    for (qsizetype i = insertAt; i < rest.size(); ++i)
        next.appendFrom(rest, i);

    // A drag calls this on every pointer movement; most of them change nothing and must not write.
    if (next == m_tasks)
        return;
    setTasks(next);
}

void TaskListState::cancelTaskReorder()
{
    const SaveBatching::Batch batch(m_batching);
    if (!m_reorderStartSnapshot)
        return;
    // The snapshot is taken out and the member cleared before the list is written, so
    // isReorderingTasks() is already false for anything that reacts to the write.
    const TaskSnapshot start = std::move(*m_reorderStartSnapshot);
    m_reorderStartSnapshot.reset();
    applySnapshot(start);
}

void TaskListState::endTaskReorder()
{
    if (!m_reorderStartSnapshot)
        return;
    TaskSnapshot start = std::move(*m_reorderStartSnapshot);
    m_reorderStartSnapshot.reset();
    // A drag that ends where it began leaves no undo step. The comparison covers the NOW id as
    // well as the list.
    if (start == currentSnapshot())
        return;
    registerTaskUndo(u"並べ替え"_s, std::move(start));
    // Only the history changed; observers re-read canUndo() from here.
    Q_EMIT changed();
}
