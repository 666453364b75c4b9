#pragma once

#include "TaskQuadrant.h"

#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <optional>

// The transient state of a row drag, as the panel draws it: the dragged row, how far it moved, where it
// started and the quadrant cell under the pointer.
struct PanelDragState
{
    std::optional<QUuid> draggingTaskID;
    QSizeF dragTranslation;
    std::optional<QRectF> dragStartFrame;
    std::optional<TaskQuadrant> targetedQuadrant;

    friend bool operator==(const PanelDragState &, const PanelDragState &) = default;
};
