#pragma once

#include "TaskList.h"

#include <QString>
#include <functional>

// The list rules that a hand-edited or foreign document may break, put right so that every task can be seen
// and deleted: a repeated id gets a fresh id for the later task; a subtask whose parent is missing, itself,
// a subtask or part of a cycle becomes a top-level task where it stands; a subtask shares its parent's later
// area and quadrant. Each repair is told to `report` as one line.
namespace TaskListRepair {

TaskList repaired(const TaskList &tasks, const std::function<void(const QString &)> &report);

} // namespace TaskListRepair
