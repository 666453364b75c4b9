#include "TaskListRepair.h"

#include "JsonValues.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace TaskListRepair {

TaskList repaired(const TaskList &tasks, const std::function<void(const QString &)> &report)
{
    TaskList next = tasks;

    QHash<QUuid, qsizetype> indexOfID;
    indexOfID.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (!indexOfID.contains(next.at(i).id)) {
            indexOfID.insert(next.at(i).id, i);
            continue;
        }
        TaskItem &task = next[i];
        // The first task keeps the id, so the subtasks and the NOW id that name it stay with it.
        const QUuid fresh = QUuid::createUuid();
        report(u"repeated id "_s + JsonValues::uuidToString(task.id) + u"; the later task now has id "_s +
               JsonValues::uuidToString(fresh));
        task.id = fresh;
        indexOfID.insert(task.id, i);
    }

    // Judged on the parents as they were read, so that the outcome does not depend on the list's order:
    // both members of a cycle have a subtask as their parent and both become top-level.
    QList<qsizetype> orphans;
    for (qsizetype i = 0; i < next.size(); ++i) {
        const TaskItem &task = next.at(i);
        if (!task.parentID)
            continue;
        const qsizetype parent = indexOfID.value(*task.parentID, -1);
        const QString id = JsonValues::uuidToString(task.id);
        if (parent < 0)
            report(u"the parent of task "_s + id + u" is missing; it is now a top-level task"_s);
        else if (parent == i)
            report(u"task "_s + id + u" is its own parent; it is now a top-level task"_s);
        else if (next.at(parent).parentID)
            report(u"the parent of task "_s + id + u" is a subtask; it is now a top-level task"_s);
        else
            continue;
        orphans.append(i);
    }
    for (const qsizetype i : std::as_const(orphans))
        next[i].parentID.reset();

    for (qsizetype i = 0; i < next.size(); ++i) {
        if (!next.at(i).parentID)
            continue;
        const TaskItem parent = next.at(indexOfID.value(*next.at(i).parentID));
        if (next.at(i).isDeferred == parent.isDeferred && next.at(i).quadrant == parent.quadrant)
            continue;
        TaskItem &task = next[i];
        report(u"subtask "_s + JsonValues::uuidToString(task.id) +
               u" now shares its parent's later area and quadrant"_s);
        task.isDeferred = parent.isDeferred;
        task.quadrant = parent.quadrant;
    }

    return next;
}

} // namespace TaskListRepair
