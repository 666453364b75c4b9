#pragma once

#include "TaskList.h"

#include <QDateTime>

// The list a long-time user builds up: about seven in ten tasks open, every fifth top-level task with one
// subtask (half of those families expanded), the others done or put off for later in one of the quadrants.
// Titles are of a realistic length, in Japanese, each one different; dates are in UTC, as a loaded document
// has them.
namespace LongUsedList {

TaskList make(qsizetype count, const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace LongUsedList
