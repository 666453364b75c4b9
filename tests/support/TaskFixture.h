#pragma once

#include "TaskList.h"

#include <QString>
#include <QStringList>
#include <QUuid>

// Task lists written as short text, so that a test table reads like the list it means. Tokens are separated
// by spaces; each is a title followed by marks:
//   >P  a subtask of the task titled P      !  done       ~  deferred
//   +   expanded                             @N quadrant N of the board (1 to 4; 4 is the default)
// "A+ a1>A a2>A! B~@1" is A (expanded) with an open and a done subtask, then B deferred to quadrant 1.
// Ids are derived from the titles, so a title names the same id in every list of a test.
namespace TaskFixture {

TaskList parse(const QString &text);
// The inverse of parse(): the same text for the same list.
QString describe(const TaskList &tasks);
QUuid idOf(const QString &title);
// A task of the list by title; an empty task when there is none.
TaskItem find(const TaskList &tasks, const QString &title);
// The title whose id is `id`, or "?" for an id no title made; "-" for none.
QString titleOf(const std::optional<QUuid> &id);
// The titles of the list, in its order.
QStringList titles(const TaskList &tasks);

} // namespace TaskFixture
