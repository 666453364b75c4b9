#pragma once

#include "TaskRow.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QScrollArea>
#include <QUuid>
#include <functional>

class QVBoxLayout;
class TaskListEmptyState;
class TaskRowsColumn;

// The scrolling part of the main pane: the inbox section, the task rows or the empty state, the later card
// and the completed section, in this order. Rows are kept by task id, so a refresh that keeps a task keeps
// its row, with an open editor, its hover state or a drag in progress.
class TaskListArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit TaskListArea(QWidget *coordinateSpace, QWidget *parent = nullptr);

    // The rows in order. `actionsFor` gives the callbacks of a row's task; rows of tasks no longer listed
    // are removed after the current event, so a row may remove itself from inside one of its callbacks.
    void setRows(const QList<TaskRow::Values> &rows,
                 const std::function<TaskRow::Actions(const TaskItem &)> &actionsFor);
    void setHasDeferredTasks(bool hasDeferred);

    TaskRow *row(const QUuid &id) const { return m_rows.value(id); }
    QList<TaskRow *> rows() const { return m_order; }
    TaskListEmptyState *emptyState() const { return m_empty; }

    // The frames of the rows that are laid out, in the coordinate space's coordinates.
    QHash<QUuid, QRectF> taskFrames() const;
    // The visible part of the list, in the same coordinates.
    QRectF viewportFrame() const;

    // Places for the sections built elsewhere; each holds its section's widgets in a vertical layout and is
    // hidden while empty.
    QWidget *inboxSlot() const { return m_inboxSlot; }
    QWidget *laterSlot() const { return m_laterSlot; }
    QWidget *completedSlot() const { return m_completedSlot; }

private:
    QWidget *m_space = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_inboxSlot = nullptr;
    TaskRowsColumn *m_rowsColumn = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    TaskListEmptyState *m_empty = nullptr;
    QWidget *m_laterSlot = nullptr;
    QWidget *m_completedSlot = nullptr;
    QHash<QUuid, TaskRow *> m_rows;
    QList<TaskRow *> m_order;
};
