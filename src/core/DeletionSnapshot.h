#pragma once

#include "TaskList.h"

#include <QUuid>
#include <optional>

// The list and the NOW id just before a deletion or a clearing of the done tasks: the panel's sign that the
// newest undo step may be offered back.
struct DeletionSnapshot
{
    TaskList tasks;
    std::optional<QUuid> activeTaskID;

    friend bool operator==(const DeletionSnapshot &, const DeletionSnapshot &) = default;
};
