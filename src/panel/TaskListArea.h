#pragma once

#include "PanelMotion.h"
#include "TaskRow.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QUuid>
#include <functional>

class RowMotion;
class TaskListEmptyState;
class TaskListLayout;
class TaskRowsColumn;

// The scrolling part of the main pane: the inbox section, the task rows or the empty state, the later card
// and the completed section, stacked in this order with 6 pixels between them. It scrolls and places them
// itself, so that a list of any length costs what is on screen: the rows are laid out from their values
// alone and made only near the visible part (TaskRowsColumn), and a change of order moves rows instead of
// rebuilding anything. Rows are kept by task id, so a refresh that keeps a task keeps its row, with an open
// editor, its hover state or a drag in progress.
//
// A change of the rows is laid out once the event loop is reached, so that the sections changed by the same
// refresh are laid out with it, or earlier when someone asks for a row or the frames; a section shown or
// hidden is laid out at once (TaskListLayout). A change made under an animated motion (PanelMotion::perform)
// moves the rows and sections from where they were drawn.
class TaskListArea : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TaskListArea(QWidget *coordinateSpace, QWidget *parent = nullptr);
    ~TaskListArea() override;

    // The rows in order. `actionsFor` gives the callbacks of a row's task; rows of tasks no longer listed
    // are removed after the current event, so a row may remove itself from inside one of its callbacks.
    void setRows(const QList<TaskRow::Values> &rows,
                 const std::function<TaskRow::Actions(const TaskItem &)> &actionsFor);
    // Replaces `removed` rows from `at` on with `inserted` and leaves the others as they are.
    void spliceRows(qsizetype at, qsizetype removed, const QList<TaskRow::Values> &inserted,
                    const std::function<TaskRow::Actions(const TaskItem &)> &actionsFor);
    void setHasDeferredTasks(bool hasDeferred);

    // The row widget of a task, when the row is made (near the visible part, edited or dragged).
    TaskRow *row(const QUuid &id) const;
    // The row widgets made now, in list order.
    QList<TaskRow *> rows() const;
    // Every row of the list, made or not.
    qsizetype rowCount() const;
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

    // A section inside one of the places above that makes its content only where the list shows it: at every
    // placement it hears which band of it, in its own coordinates, lies within reach of the visible part.
    void setShownBandListener(QWidget *section, std::function<void(int top, int bottom)> listener);

    // Whether rows or sections are still moving to their places.
    bool isMoving() const;

    QSize sizeHint() const override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Placed
    {
        // Null for the rows.
        QWidget *widget = nullptr;
        int top = 0;
        int height = 0;
    };

    // Runs a change of the column's rows (true when it changed them) under the motion in effect now, then
    // lays out what it moved.
    void changeRows(const std::function<bool(const PanelMotion &)> &change);
    void requestLayout();
    void ensureLaidOut() const;
    void layOut();
    // Places everything for the current scroll position; true when a row measured itself differently.
    bool placeItems(const PanelMotion &motion);
    int margin() const;

    QWidget *m_space = nullptr;
    RowMotion *m_motion = nullptr;
    TaskRowsColumn *m_column = nullptr;
    TaskListLayout *m_layout = nullptr;
    QWidget *m_inboxSlot = nullptr;
    TaskListEmptyState *m_empty = nullptr;
    QWidget *m_laterSlot = nullptr;
    QWidget *m_completedSlot = nullptr;

    struct BandListener
    {
        QWidget *section = nullptr;
        std::function<void(int top, int bottom)> listener;
        int top = 0;
        int bottom = -1;
    };

    void tellShownBands();

    QList<Placed> m_stack;
    QList<BandListener> m_bandListeners;
    QHash<const QWidget *, int> m_sectionTops;
    int m_rowsTop = 0;
    int m_contentHeight = 0;
    PanelMotion m_pendingMotion;
    bool m_layoutDirty = false;
    bool m_layingOut = false;
    bool m_hasLaidOut = false;
};
