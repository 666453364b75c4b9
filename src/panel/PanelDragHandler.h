#pragma once

#include "TaskItem.h"

#include <QPointF>
#include <QSizeF>

// What a row drag reports to whoever decides what the list does with it. The panel view knows only this
// interface, so the drag logic can change without the view.
class PanelDragHandler
{
public:
    virtual ~PanelDragHandler() = default;
    virtual void dragStarted(const TaskItem &task) = 0;
    virtual void dragChanged(const TaskItem &task, QPointF location, QSizeF translation) = 0;
    virtual void dragEnded(const TaskItem &task, QPointF location) = 0;
};
