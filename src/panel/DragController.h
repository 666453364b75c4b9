#pragma once

#include "TaskItem.h"
#include "TaskQuadrant.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <optional>

class FocusStore;
class PanelDragSurface;

// Dragging a top-level TODO row by its handle: the live reorder over the main pane, the quadrant cell under
// the pointer, and the drop. The view feeds it pointer positions; it reads every frame from the live layout
// at each step and changes the list only through the store's reorder operations.
class DragController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<QUuid> draggingTaskID READ draggingTaskID NOTIFY draggingTaskIDChanged)
    Q_PROPERTY(
        std::optional<TaskQuadrant> targetedQuadrant READ targetedQuadrant NOTIFY targetedQuadrantChanged)

public:
    DragController(FocusStore *store, const PanelDragSurface *surface, QObject *parent = nullptr);

    std::optional<QUuid> draggingTaskID() const { return m_draggingTaskID; }
    std::optional<TaskQuadrant> targetedQuadrant() const { return m_targetedQuadrant; }
    QPointF dragTranslation() const { return m_dragTranslation; }
    std::optional<QRectF> dragStartFrame() const { return m_dragStartFrame; }
    bool isDragging() const { return m_draggingTaskID.has_value(); }

    // The floating copy of the dragged row: as wide as the row was, moved by the pointer's translation.
    // None when no drag runs, the task is gone, or the row had no frame when the drag started.
    std::optional<QRectF> previewFrame() const;
    std::optional<TaskItem> previewTask() const;

    void dragStarted(const QUuid &taskID);
    void dragChanged(const QPointF &location, const QPointF &translation);
    // The release: into the targeted cell (defer), inside the main pane (keep the order as one undo step),
    // anywhere else (put the list back).
    void dragEnded(const QPointF &location);
    // A drag that ends without a release (the panel hides, Escape, the row disappears, the application
    // deactivates): the list goes back as it was and nothing of the drag is left behind in the store.
    void cancelDrag();

    // The rectangle test the hit tests share: left and top edges inside, right and bottom edges outside.
    static bool containsPoint(const QRectF &rect, const QPointF &point);

Q_SIGNALS:
    void draggingTaskIDChanged();
    void targetedQuadrantChanged();
    // The preview moved or appeared; the view repositions it.
    void dragMoved();

private:
    void updateQuadrantTarget(const QPointF &location);
    void moveDraggingTask(const QUuid &taskID, qreal y);
    void finish();
    std::optional<TaskItem> taskWithID(const QUuid &id) const;

    FocusStore *m_store;
    const PanelDragSurface *m_surface;
    std::optional<QUuid> m_draggingTaskID;
    std::optional<TaskQuadrant> m_targetedQuadrant;
    QPointF m_dragTranslation;
    std::optional<QRectF> m_dragStartFrame;
};
