/*
 * Works on indices into the input and copies tasks only when the result is built, so the input
 * stays as it was. One pass splits the indices into top-level tasks and groups of subtasks by
 * parent id; only the first set is sorted. The result is then appended family by family, and a
 * flag per index lets a last pass pick up whatever no family claimed.
 */
#include "TaskOrdering.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace TaskOrdering {

TaskList applyPriorityOrder(const TaskList &tasks, const QList<QUuid> &orderedIDs)
{
    // The first occurrence of a repeated id counts.
    QHash<QUuid, qsizetype> positions;
    positions.reserve(orderedIDs.size());
    for (qsizetype i = 0; i < orderedIDs.size(); ++i)
        if (!positions.contains(orderedIDs.at(i)))
            positions.insert(orderedIDs.at(i), i);

    QList<qsizetype> topLevel;
    QHash<QUuid, QList<qsizetype>> childrenByParent;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const TaskItem &task = tasks.at(i);
        if (task.parentID)
            childrenByParent[*task.parentID].append(i);
        else
            topLevel.append(i);
    }

    // An id missing from `orderedIDs` sorts behind every listed one with the same done state; two
    // missing ids tie, and the creation date decides.
    constexpr qsizetype kUnlisted = std::numeric_limits<qsizetype>::max();
    auto positionOf = [&](const TaskItem &task) {
        return positions.value(task.id, kUnlisted);
    };

    // With `orderedIDs` [B, A], open tasks A, B and C and a done task D that is also listed, the
    // result is B, A, C, D: the done state outranks any position.
    std::stable_sort(topLevel.begin(), topLevel.end(), [&](qsizetype left, qsizetype right) {
        const TaskItem &a = tasks.at(left);
        const TaskItem &b = tasks.at(right);
        if (a.isDone != b.isDone)
            return !a.isDone;
        const qsizetype positionA = positionOf(a);
        const qsizetype positionB = positionOf(b);
        if (positionA != positionB)
            return positionA < positionB;
        return a.createdAt > b.createdAt;
    });

    TaskList result;
    result.reserve(tasks.size());
    QList<bool> placed(tasks.size(), false);
    for (const qsizetype index : std::as_const(topLevel)) {
        const TaskItem &parent = tasks.at(index);
        result.appendFrom(tasks, index);
        placed[index] = true;
        // Taken, not read: a repeated parent id must not place the same subtasks twice.
        const QList<qsizetype> children = childrenByParent.take(parent.id);
        for (const qsizetype childIndex : children) {
            result.appendFrom(tasks, childIndex);
            placed[childIndex] = true;
        }
    }

    // Orphans and subtasks of subtasks: not part of the order, but never dropped.
    if (result.size() != tasks.size()) {
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            if (!placed.at(i))
                result.appendFrom(tasks, i);
        }
    }
    return result;
}

} // namespace TaskOrdering
