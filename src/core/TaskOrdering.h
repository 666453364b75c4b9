#pragma once

#include "TaskList.h"

#include <QList>
#include <QUuid>

// The one rule that reorders the task list after a priority answer.
namespace TaskOrdering {

// Sorts the top-level tasks (not done first, then by position in `orderedIDs`, then newest first; stable)
// and puts each one directly before its subtasks in their previous order. Tasks that break the list's shape
// (a subtask whose parent is no top-level task of the list) are kept, at the end, in input order, so a
// caller that replaces the whole list never loses one.
TaskList applyPriorityOrder(const TaskList &tasks, const QList<QUuid> &orderedIDs);

} // namespace TaskOrdering
