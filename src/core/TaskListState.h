#pragma once

#include "DeletionSnapshot.h"
#include "StorePart.h"
#include "TaskList.h"
#include "TaskQuadrant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

class Clock;
class SaveBatching;

// The task list with the NOW id, its queries, the task operations, drag reordering and the undo history.
// Views never assign `tasks`: every change of the list goes through an operation, which records an undo
// step first. Input that does not fit (an empty title, a task no longer in the list, a task in the wrong
// state) is ignored silently and records no undo step. An operation names its task by id and reads the
// task's flags from the list itself, so a caller's copy of a task that has changed since cannot decide
// what happens. Ids are taken by value because callers hand in members of this list, which the operation
// replaces while it still reads them.
class TaskListState : public StorePart
{
    Q_OBJECT

    Q_PROPERTY(TaskList tasks READ tasks WRITE setTasks NOTIFY tasksChanged)
    Q_PROPERTY(
        std::optional<QUuid> activeTaskID READ activeTaskID WRITE setActiveTaskID NOTIFY activeTaskIDChanged)
    Q_PROPERTY(std::optional<DeletionSnapshot> pendingUndo READ pendingUndo WRITE setPendingUndo NOTIFY
                   pendingUndoChanged)

public:
    TaskListState(Clock &clock, SaveBatching &batching, QObject *parent = nullptr);

    const TaskList &tasks() const { return m_tasks; }
    void setTasks(const TaskList &tasks);
    std::optional<QUuid> activeTaskID() const { return m_activeTaskID; }
    void setActiveTaskID(std::optional<QUuid> id);
    // The delete-undo offer: present only while the newest undo step is the deletion that made it.
    const std::optional<DeletionSnapshot> &pendingUndo() const { return m_pendingUndo; }
    void setPendingUndo(const std::optional<DeletionSnapshot> &offer);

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
    // Open tasks of every level, and the open top-level ones, in list order.
    TaskList openTasks() const;
    TaskList openTopLevelTasks() const;
    // The position of the task with `id`, or -1.
    qsizetype indexOf(const QUuid &id) const;

    // ---- Task operations ------------------------------------------------------------------------------

    // Adds a top-level task at the top; it becomes NOW when asked to or when no NOW id is set. False when
    // the title is empty.
    bool addTask(const QString &title, bool makeActive = false);
    // Adds each title as addTask() would, one after the other (so the last ends at the top), each its own
    // undo step, but publishes and saves the list once. Returns how many were added.
    qsizetype addTasks(const QStringList &titles);
    // Places the subtask behind the parent's existing subtasks and expands the parent.
    void addSubtask(const QUuid &parentID, const QString &title);
    // Defers the task with its subtasks to `quadrant`, moving the NOW id on when it was in the family. False
    // when the task does not fit.
    bool deferTask(QUuid id, TaskQuadrant quadrant);
    void restoreDeferredTask(QUuid id);
    void setQuadrant(TaskQuadrant quadrant, QUuid id);
    void toggleDone(QUuid id);
    void setActive(QUuid id);
    // Records no undo step.
    void toggleExpanded(QUuid id);
    // Opens the task's subtasks, and writes the list also when they were open already. Records no undo step.
    void expand(const QUuid &id);
    void updateTaskTitle(QUuid id, const QString &title);
    // Removes the task with its subtasks and offers the step back (pendingUndo).
    void deleteTask(QUuid id);
    // Removes every done task; an open subtask of a removed parent becomes top-level in place.
    void clearCompleted();
    // Reorders the current list by the ordering rule; one undo step, and only when the order changes.
    void applyPriorityOrder(const QList<QUuid> &orderedIDs);
    // Replaces every subtask of the top-level task `parentID` with at most six trimmed, non-empty titles and
    // collapses it; one undo step. Nothing happens for a subtask, a missing task or no usable title.
    void insertSubtasks(const QStringList &titles, const QUuid &parentID);
    // A NOW id that names a deferred task moves to the first open task; one that names a done or missing
    // task is left to the NOW rule.
    void repairActiveTaskID();
    // Makes a list read from outside keep the list's rules, so that every task can be seen and deleted: a
    // repeated id gets a fresh id for the later task; a subtask whose parent is missing, itself or a
    // subtask (which covers every cycle) becomes a top-level task in place; a subtask takes its parent's
    // deferral and quadrant. Logs one line for each repair. Records no undo step.
    void repairListRules();

    // ---- Undo and redo --------------------------------------------------------------------------------

    // Whole snapshots of the list and the NOW id; a snapshot shares every task with the list it was taken
    // from (see TaskList). The histories publish nothing of their own: observers re-read
    // canUndo()/canRedo() on changed().
    void undo();
    void redo();
    bool canUndo() const { return !m_undoHistory.isEmpty(); }
    bool canRedo() const { return !m_redoHistory.isEmpty(); }
    // Withdraws the delete-undo offer, if there is one.
    void withdrawOffer();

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
    bool isReorderingTasks() const { return m_reorderStartSnapshot.has_value(); }

Q_SIGNALS:
    void tasksChanged();
    void activeTaskIDChanged();
    void pendingUndoChanged();

private:
    struct TaskSnapshot
    {
        TaskList tasks;
        std::optional<QUuid> activeTaskID;

        friend bool operator==(const TaskSnapshot &, const TaskSnapshot &) = default;
    };

    struct HistoryEntry
    {
        TaskSnapshot snapshot;
        QString actionName;
    };

    static constexpr int maxHistoryCount = 50;

    std::optional<QUuid> nextOpenTaskID(qsizetype after) const;
    // The tasks that satisfy `predicate`, in list order, shared with the list.
    template<typename Predicate>
    TaskList filtered(Predicate predicate) const;
    // The task itself or one of its subtasks.
    static bool isInFamily(const TaskItem &task, const QUuid &parentID);
    TaskSnapshot currentSnapshot() const { return {m_tasks, m_activeTaskID}; }
    void registerTaskUndo(const QString &actionName, std::optional<TaskSnapshot> snapshot = {});
    void applySnapshot(const TaskSnapshot &snapshot);
    // Moves the NOW id to the first open task of the list, or to none.
    void activateFirstOpenTask();

    Clock &m_clock;
    SaveBatching &m_batching;
    TaskList m_tasks;
    std::optional<QUuid> m_activeTaskID;
    std::optional<DeletionSnapshot> m_pendingUndo;
    std::optional<TaskSnapshot> m_reorderStartSnapshot;
    QList<HistoryEntry> m_undoHistory;
    QList<HistoryEntry> m_redoHistory;
    // The reorder snapshot is stale once the undo history moved after it was taken: that drag is over.
    quint64 m_historyRevision = 0;
    quint64 m_reorderStartRevision = 0;
};
