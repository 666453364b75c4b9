#include "TaskListArea.h"

#include "TaskListEmptyState.h"
#include "TaskRowsColumn.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QWidget *makeSlot(QWidget *parent, int spacing)
{
    auto *slot = new QWidget(parent);
    auto *layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    slot->setVisible(false);
    return slot;
}

} // namespace

TaskListArea::TaskListArea(QWidget *coordinateSpace, QWidget *parent)
    : QScrollArea(parent)
    , m_space(coordinateSpace)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // A scroll area takes the focus on a click by default, and a click on a row's checkbox or button
    // reaches it: the keyboard would leave the composer, and what is typed next would go nowhere.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumHeight(96);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    viewport()->setAutoFillBackground(false);
    // Styled on the bar alone: a style sheet on the area would cascade into every row.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 7px; background: transparent; margin: 2px 0px 2px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 110); border-radius: 3px; min-height: "
        "24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));

    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // The inbox section carries 4 pixels of padding below it.
    m_inboxSlot = makeSlot(m_content, 5);
    m_inboxSlot->layout()->setContentsMargins(0, 0, 0, 4);
    column->addWidget(m_inboxSlot);

    m_rowsColumn = new TaskRowsColumn(m_content);
    m_rowsLayout = new QVBoxLayout(m_rowsColumn);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(6);
    column->addWidget(m_rowsColumn);

    m_empty = new TaskListEmptyState(m_content);
    m_empty->setVisible(false);
    column->addWidget(m_empty);

    m_laterSlot = makeSlot(m_content, 6);
    column->addWidget(m_laterSlot);
    m_completedSlot = makeSlot(m_content, 5);
    column->addWidget(m_completedSlot);
    column->addStretch(1);
    setWidget(m_content);
    m_content->setAutoFillBackground(false);
}

void TaskListArea::setRows(const QList<TaskRow::Values> &rows,
                           const std::function<TaskRow::Actions(const TaskItem &)> &actionsFor)
{
    QHash<QUuid, TaskRow *> kept;
    QList<TaskRow *> order;
    kept.reserve(rows.size());
    order.reserve(rows.size());
    for (const TaskRow::Values &values : rows) {
        TaskRow *row = m_rows.take(values.task.id);
        if (!row)
            row = new TaskRow(m_space, m_rowsColumn);
        row->setValues(values);
        row->setActions(actionsFor(values.task));
        kept.insert(values.task.id, row);
        order.append(row);
    }
    // Rows whose task left the list. One of them may be running the callback that caused this refresh, so
    // it is hidden now and deleted once control is back in the event loop.
    for (TaskRow *gone : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;

    if (order != m_order) {
        for (TaskRow *row : std::as_const(order))
            m_rowsLayout->removeWidget(row);
        for (TaskRow *row : std::as_const(order)) {
            m_rowsLayout->addWidget(row);
            row->show();
        }
        m_order = order;
    }
    m_rowsColumn->setVisible(!order.isEmpty());
    m_empty->setVisible(order.isEmpty());
    m_rowsColumn->update();
}

void TaskListArea::setHasDeferredTasks(bool hasDeferred)
{
    m_empty->setHasDeferredTasks(hasDeferred);
}

QHash<QUuid, QRectF> TaskListArea::taskFrames() const
{
    QHash<QUuid, QRectF> frames;
    if (m_empty->isVisibleTo(m_content))
        return frames;
    frames.reserve(m_order.size());
    for (const TaskRow *row : m_order) {
        const QPoint origin = row->mapTo(m_space, QPoint(0, 0));
        frames.insert(row->taskID(), QRectF(origin, row->size()));
    }
    return frames;
}

QRectF TaskListArea::viewportFrame() const
{
    return QRectF(viewport()->mapTo(m_space, QPoint(0, 0)), viewport()->size());
}
