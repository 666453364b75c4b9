/*
 * Rows report their gestures here by task; they are passed to the DragController, whose signals
 * come back as a published PanelDragState and a moved preview. An abandoned drag leaves its task
 * id in m_ignoredGesture, and the three gesture entry points check that id before they reach the
 * controller. The application-wide event filter is wanted while a drag runs or such an id is
 * pending, so each change of either must update it. setController has to run before gestures have
 * an effect.
 */
#include "RowDragCoordinator.h"

#include "DragController.h"
#include "DraggingTaskPreview.h"
#include "PanelDragSurface.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

RowDragCoordinator::RowDragCoordinator(PanelDragSurface *surface, QObject *parent)
    : QObject(parent)
    , m_surface(surface)
    , m_preview(new DraggingTaskPreview(surface->overlay()))
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            abandonDrag();
    });
}

RowDragCoordinator::~RowDragCoordinator()
{
    setFilteringApplication(false);
}

void RowDragCoordinator::setController(DragController *controller)
{
    m_controller = controller;
    controller->setParent(this);
    // An ended drag has no id, so the null QUuid makes watchDraggedRow drop its row. The filter
    // outlasts the drag while an ignored gesture still waits for its release or the next press.
    connect(controller, &DragController::draggingTaskIDChanged, this, [this] {
        watchDraggedRow(m_controller->draggingTaskID().value_or(QUuid()));
        setFilteringApplication(m_controller->isDragging() || m_ignoredGesture.has_value());
        publishState();
    });
    connect(controller, &DragController::targetedQuadrantChanged, this, &RowDragCoordinator::publishState);
    connect(controller, &DragController::dragMoved, this, [this] {
        publishState();
        updatePreview();
    });
}

void RowDragCoordinator::dragStarted(const TaskItem &task)
{
    // By value: starting the drag refreshes the list, and `task` belongs to the row's callback.
    const QUuid id = task.id;
    if (!m_controller || m_ignoredGesture == id)
        return;
    m_controller->dragStarted(id);
}

void RowDragCoordinator::dragChanged(const TaskItem &task, QPointF location, QSizeF translation)
{
    if (!m_controller || m_ignoredGesture == task.id || m_controller->draggingTaskID() != task.id)
        return;
    m_controller->dragChanged(location, QPointF(translation.width(), translation.height()));
}

void RowDragCoordinator::dragEnded(const TaskItem &task, QPointF location)
{
    // The release of an abandoned gesture only clears the mark. For example, Escape during a drag
    // of row A stores A, further moves of A are dropped, and A's release ends here without
    // reaching dragEnded on the controller.
    if (m_ignoredGesture == task.id) {
        m_ignoredGesture.reset();
        setFilteringApplication(m_controller && m_controller->isDragging());
        return;
    }
    if (m_controller && m_controller->draggingTaskID() == task.id)
        m_controller->dragEnded(location);
}

void RowDragCoordinator::publishState()
{
    PanelDragState state;
    state.draggingTaskID = m_controller->draggingTaskID();
    const QPointF translation = m_controller->dragTranslation();
    state.dragTranslation = QSizeF(translation.x(), translation.y());
    state.dragStartFrame = m_controller->dragStartFrame();
    state.targetedQuadrant = m_controller->targetedQuadrant();
    m_surface->setDragState(state);
}

void RowDragCoordinator::updatePreview()
{
    const std::optional<QRectF> frame = m_controller->previewFrame();
    const std::optional<TaskItem> task = m_controller->previewTask();
    if (!frame || !task) {
        m_preview->setShown(false);
        return;
    }
    // Runs for every movement of the drag, so the task is set again only when it differs.
    if (m_preview->task() != *task)
        m_preview->setTask(*task);
    m_preview->setCardFrame(*frame);
    m_preview->setShown(true);
}

void RowDragCoordinator::watchDraggedRow(const QUuid &taskID)
{
    if (m_watchedRow)
        m_watchedRow->removeEventFilter(this);
    m_watchedRow = taskID.isNull() ? nullptr : m_surface->taskRowWidget(taskID);
    if (m_watchedRow)
        m_watchedRow->installEventFilter(this);
}

void RowDragCoordinator::abandonDrag()
{
    if (!m_controller || !m_controller->isDragging())
        return;
    // Stored before the cancel: the id is read from the running drag, and the
    // draggingTaskIDChanged handler consults m_ignoredGesture to decide whether the filter stays.
    m_ignoredGesture = m_controller->draggingTaskID();
    m_controller->cancelDrag();
}

void RowDragCoordinator::abandonDragSoon()
{
    // The row is hidden while the list rebuilds its rows; the list must not change under that rebuild.
    const std::optional<QUuid> dragged = m_controller ? m_controller->draggingTaskID() : std::nullopt;
    QMetaObject::invokeMethod(
        this,
        [this, dragged] {
            // By the time this runs the drag may have ended or another row's may have begun; only
            // the drag that was running when the row hid is abandoned.
            if (dragged && m_controller->draggingTaskID() == dragged)
                abandonDrag();
        },
        Qt::QueuedConnection);
}

void RowDragCoordinator::setFilteringApplication(bool filtering)
{
    if (filtering == m_filteringApplication || !qApp)
        return;
    m_filteringApplication = filtering;
    if (filtering)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool RowDragCoordinator::eventFilter(QObject *watched, QEvent *event)
{
    // While the application filter is on, the row's Hide arrives through both filters. The second
    // queued call then finds no drag with that id and does nothing.
    if (watched == m_watchedRow && event->type() == QEvent::Hide) {
        abandonDragSoon();
        return false;
    }
    if (!m_filteringApplication)
        return false;
    const bool escape = (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
                        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    if (escape && m_controller->isDragging()) {
        // Escape ends the drag only; the panel stays. No shortcut may take the key first.
        event->accept();
        // ShortcutOverride precedes KeyPress for the same key. Ending the drag on the former would
        // let the KeyPress find no drag and travel on to the panel.
        if (event->type() == QEvent::KeyPress)
            abandonDrag();
        return true;
    }
    // A new press means the old gesture is over even if its release was never reported. Without
    // this the same row could not be dragged again. The press itself is passed on.
    if (event->type() == QEvent::MouseButtonPress && m_ignoredGesture && !m_controller->isDragging()) {
        m_ignoredGesture.reset();
        setFilteringApplication(false);
    }
    return false;
}
