#pragma once

#include "TaskQuadrant.h"

#include <QHash>
#include <QRectF>
#include <QUuid>

// The live layout a drag is tested against, all in the panel's content coordinates. Read afresh at every
// pointer movement, so a drag always sees the rows and cells as they are laid out now.
class DragFrameSource
{
public:
    virtual ~DragFrameSource() = default;
    // The rows of the task list that are laid out and inside the list's viewport (subtask rows included).
    virtual QHash<QUuid, QRectF> taskFrames() const = 0;
    virtual QRectF mainPaneFrame() const = 0;
    // The quadrant board's cells while the board is shown; empty otherwise.
    virtual QHash<TaskQuadrant, QRectF> quadrantDropFrames() const = 0;
};
