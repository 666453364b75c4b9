#pragma once

#include "PanelDragHandler.h"

#include <QObject>
#include <QPointer>
#include <optional>

class DragController;
class DraggingTaskPreview;
class PanelDragSurface;
class QWidget;

// Connects the rows' reorder gestures to the drag logic. It shows the floating preview, publishes the drag
// state to the panel, and ends a drag that will get no release: the panel hides, Escape is pressed, the
// dragged row goes away or the application loses the focus. After such an end the rest of that gesture is
// ignored, so a button still held down does not start the drag again.
class RowDragCoordinator : public QObject, public PanelDragHandler
{
    Q_OBJECT

public:
    // The preview is drawn on the surface's overlay.
    RowDragCoordinator(PanelDragSurface *surface, QObject *parent);
    ~RowDragCoordinator() override;

    // The drag logic, made on the same surface. The coordinator takes ownership.
    void setController(DragController *controller);
    DragController *controller() const { return m_controller; }
    DraggingTaskPreview *preview() const { return m_preview; }

    // PanelDragHandler
    void dragStarted(const TaskItem &task) override;
    void dragChanged(const TaskItem &task, QPointF location, QSizeF translation) override;
    void dragEnded(const TaskItem &task, QPointF location) override;

    // Ends the running drag as if it had been released nowhere: the list goes back as it was.
    void abandonDrag();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void publishState();
    void updatePreview();
    void watchDraggedRow(const QUuid &taskID);
    void abandonDragSoon();
    void setFilteringApplication(bool filtering);

    PanelDragSurface *m_surface = nullptr;
    DragController *m_controller = nullptr;
    DraggingTaskPreview *m_preview = nullptr;
    QPointer<QWidget> m_watchedRow;
    // The gesture of an abandoned drag, ignored until its button is released or pressed again.
    std::optional<QUuid> m_ignoredGesture;
    bool m_filteringApplication = false;
};
