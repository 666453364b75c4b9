#pragma once

#include "PanelDragState.h"
#include "TaskQuadrant.h"

#include <QHash>
#include <QRectF>
#include <QUuid>

class QWidget;

// The side of the panel a drag handler works on: the frames it hit-tests, measured on the live layout in
// one coordinate space, the drag state it publishes, and the layer it draws its preview on.
class PanelDragSurface
{
public:
    virtual ~PanelDragSurface() = default;
    // The rows laid out now, subtask rows included.
    virtual QHash<QUuid, QRectF> taskFrames() const = 0;
    virtual QRectF mainPaneFrame() const = 0;
    // The visible part of the task list.
    virtual QRectF listViewportFrame() const = 0;
    // Empty while the board is not shown.
    virtual QHash<TaskQuadrant, QRectF> quadrantDropFrames() const = 0;
    virtual void setDragState(const PanelDragState &state) = 0;
    // Above the content and transparent to the pointer.
    virtual QWidget *overlay() const = 0;
    // The row widget of the task, or null when it has none now.
    virtual QWidget *taskRowWidget(const QUuid &taskID) const = 0;
};
