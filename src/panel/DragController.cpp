/*
 * Turns a row drag into live moves in the store's list and settles it at the end. A start opens a
 * reorder and records the row's frame; each movement first finds the quadrant cell under the
 * pointer and moves the row only when there is none. A release defers the task, keeps the order or
 * puts it back, and both release and cancel close with finish(). `m_draggingTaskID` marks a
 * running drag: without it, movement, release and cancel do nothing.
 */
#include "DragController.h"

#include "FocusStore.h"
#include "PanelDragSurface.h"
#include "PanelMotion.h"
#include "StoreSettings.h"
#include "TaskListState.h"

#include <algorithm>

DragController::DragController(FocusStore *store, const PanelDragSurface *surface, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_surface(surface)
{}

bool DragController::containsPoint(const QRectF &rect, const QPointF &point)
{
    // Half-open edges give a shared border to one rectangle only: with rows from 0 to 40 and 40 to
    // 80, y = 40 hits just the second. QRectF::contains() would accept it in both.
    const QRectF r = rect.normalized();
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

std::optional<TaskItem> DragController::taskWithID(const QUuid &id) const
{
    for (const TaskItem &task : m_store->taskList().tasks()) {
        if (task.id == id)
            return task;
    }
    return std::nullopt;
}

std::optional<TaskItem> DragController::previewTask() const
{
    if (!m_draggingTaskID || !m_dragStartFrame)
        return std::nullopt;
    return taskWithID(*m_draggingTaskID);
}

std::optional<QRectF> DragController::previewFrame() const
{
    if (!previewTask())
        return std::nullopt;
    // The start frame can be dereferenced here because previewTask() yields nothing without one.
    return m_dragStartFrame->translated(m_dragTranslation);
}

void DragController::dragStarted(const QUuid &taskID)
{
    // A drag that was never released (its row vanished mid-drag) must not leak its snapshot into this one.
    if (m_draggingTaskID)
        cancelDrag();

    m_store->taskList().beginTaskReorder();
    m_store->settings().setIsQuadrantDropActive(true);
    const QHash<QUuid, QRectF> frames = m_surface->taskFrames();
    const auto frame = frames.constFind(taskID);
    // A row without a frame can still be dragged; only its preview is missing.
    m_dragStartFrame = frame != frames.cend() ? std::optional<QRectF>(*frame) : std::nullopt;
    m_dragTranslation = {};
    m_draggingTaskID = taskID;
    // Emitted once the frame, translation and id are all set, so a slot that reads them sees the
    // new drag whole.
    Q_EMIT draggingTaskIDChanged();
    Q_EMIT dragMoved();
}

void DragController::dragChanged(const QPointF &location, const QPointF &translation)
{
    if (!m_draggingTaskID)
        return;
    m_dragTranslation = translation;
    // Must come before the test below, which relies on the fresh target: while a cell is targeted,
    // the list keeps its last order.
    updateQuadrantTarget(location);
    if (!m_targetedQuadrant && containsPoint(m_surface->mainPaneFrame(), location))
        moveDraggingTask(*m_draggingTaskID, location.y());
    Q_EMIT dragMoved();
}

void DragController::updateQuadrantTarget(const QPointF &location)
{
    std::optional<TaskQuadrant> candidate;
    const QHash<TaskQuadrant, QRectF> cells = m_surface->quadrantDropFrames();
    // Board order decides should cell frames ever overlap.
    for (const TaskQuadrant quadrant : TaskQuadrants::allCases()) {
        const auto cell = cells.constFind(quadrant);
        if (cell != cells.cend() && containsPoint(*cell, location)) {
            candidate = quadrant;
            break;
        }
    }
    if (candidate == m_targetedQuadrant)
        return;
    m_targetedQuadrant = candidate;
    Q_EMIT targetedQuadrantChanged();
}

void DragController::moveDraggingTask(const QUuid &taskID, qreal y)
{
    const auto dragged = taskWithID(taskID);
    // Subtasks are not moved by a drag.
    if (dragged && !dragged->isTopLevel())
        return;

    const QHash<QUuid, QRectF> frames = m_surface->taskFrames();
    QList<std::pair<QUuid, QRectF>> rows;
    rows.reserve(frames.size());
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        rows.append({it.key(), it.value()});
    // The hash yields rows in no useful order; sorted by top edge, the uppermost row wins where
    // frames overlap.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.second.top() < b.second.top(); });

    for (const auto &[targetID, frame] : std::as_const(rows)) {
        // Testing at the row's own centre x leaves only the height to decide, so the pointer may
        // be left or right of the row.
        if (!containsPoint(frame, QPointF(frame.center().x(), y)))
            continue;
        const auto target = taskWithID(targetID);
        // Over a subtask row the list stays put until the pointer reaches a top-level row.
        if (target && !target->isTopLevel())
            return;
        const QUuid targetTask = targetID;
        // For a row from 100 to 140 the centre is 120: y = 130 places the task after it, y = 110
        // or exactly 120 before it.
        const bool placeAfter = frame.center().y() < y;
        // The list moves at once; the rows follow on the drag's quick spring.
        PanelMotion::spring(0.14).perform(
            [&] { m_store->taskList().moveTask(taskID, targetTask, placeAfter); });
        return;
    }
}

void DragController::dragEnded(const QPointF &location)
{
    if (!m_draggingTaskID)
        return;
    const QUuid taskID = *m_draggingTaskID;
    // The target is the one found by the last movement; `location` is not tested against the cells
    // again and only decides between keeping and undoing the order.
    if (m_targetedQuadrant) {
        const TaskQuadrant quadrant = *m_targetedQuadrant;
        // The row may have been moved on its way to the cell. Undoing that first leaves the
        // deferral as the drop's only effect, and the task is looked up afterwards because it may
        // be gone.
        m_store->taskList().cancelTaskReorder();
        if (const auto task = taskWithID(taskID))
            PanelMotion::spring(0.2).perform([&] { m_store->deferTask(task->id, quadrant); });
    } else if (containsPoint(m_surface->mainPaneFrame(), location)) {
        m_store->taskList().endTaskReorder();
    } else {
        m_store->taskList().cancelTaskReorder();
    }
    finish();
}

void DragController::cancelDrag()
{
    if (!m_draggingTaskID)
        return;
    m_store->taskList().cancelTaskReorder();
    finish();
}

void DragController::finish()
{
    m_store->settings().setIsQuadrantDropActive(false);
    // Remembered before the reset, so that the target signal goes out only if there was a target
    // to clear. All state is cleared before the first signal below, so slots find no drag running.
    const bool hadTarget = m_targetedQuadrant.has_value();
    m_draggingTaskID.reset();
    m_targetedQuadrant.reset();
    m_dragTranslation = {};
    m_dragStartFrame.reset();
    Q_EMIT draggingTaskIDChanged();
    if (hadTarget)
        Q_EMIT targetedQuadrantChanged();
    Q_EMIT dragMoved();
}
