#pragma once

#include "PanelDragState.h"
#include "TaskQuadrant.h"

#include <QHash>
#include <QRectF>
#include <QUuid>

class QWidget;

// The side of the panel a drag works on: the frames it hit-tests, the drag state it publishes, and the
// layer it draws its preview on. The frames are in the panel's content coordinates and measured on the
// live layout when asked, so a drag read afresh at every pointer movement sees the rows and cells as they
// are laid out now.
class PanelDragSurface
{
public:
    virtual ~PanelDragSurface() = default;
    // The rows of the task list that are laid out, subtask rows included, each cut to the part of it the
    // list shows; a row scrolled out of the list is not there.
    virtual QHash<QUuid, QRectF> taskFrames() const = 0;
    virtual QRectF mainPaneFrame() const = 0;
    // The quadrant board's cells while the board is shown; empty otherwise.
    virtual QHash<TaskQuadrant, QRectF> quadrantDropFrames() const = 0;
    virtual void setDragState(const PanelDragState &state) = 0;
    // Above the content and transparent to the pointer.
    virtual QWidget *overlay() const = 0;
    // The row widget of the task, or null when it has none now.
    virtual QWidget *taskRowWidget(const QUuid &taskID) const = 0;
};
