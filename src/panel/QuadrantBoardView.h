#pragma once

#include "QuadrantBoardCell.h"
#include "TaskList.h"
#include "TaskQuadrant.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class CapsuleLabel;
class LineLimitedLabel;
class SymbolButton;

// The later area as a 2 x 2 urgent/important board: the title row with the total and the close button, the
// two axes, and one cell per quadrant in board order (urgent on the left, important on top). It is also the
// drop target of a dragged TODO row; its cells' frames are read from the live layout.
class QuadrantBoardView : public QWidget
{
    Q_OBJECT

public:
    struct Section
    {
        TaskQuadrant quadrant = TaskQuadrant::notUrgentNotImportant;
        QList<DeferredTaskRow::Values> rows;

        friend bool operator==(const Section &, const Section &) = default;
    };

    struct Values
    {
        // In board order, one per quadrant.
        QList<Section> sections;
        std::optional<TaskQuadrant> targetedQuadrant;
        bool isDragging = false;

        friend bool operator==(const Values &, const Values &) = default;
    };

    struct Actions
    {
        std::function<void()> close;
        std::function<void(const TaskItem &)> restore;
        std::function<void(const TaskItem &, TaskQuadrant)> setQuadrant;
        std::function<void(const TaskItem &)> toggleDone;
        std::function<void(const TaskItem &)> deleteTask;
    };

    // The board's order of the quadrants.
    static QList<TaskQuadrant> matrixOrder();
    // The four sections of a task list: each quadrant's deferred top-level tasks that are not done, in list
    // order, each with the number of its subtasks.
    static QList<Section> sections(const TaskList &tasks);

    explicit QuadrantBoardView(QWidget *parent = nullptr);

    void setValues(const Values &values);
    void setActions(Actions actions);
    const Values &values() const { return m_values; }

    QuadrantBoardCell *cell(TaskQuadrant quadrant) const { return m_cells.value(quadrant); }
    // The frames of the cells as laid out now, in `space`'s coordinates; empty while the board is hidden.
    QHash<TaskQuadrant, QRectF> cellFrames(const QWidget *space) const;

    CapsuleLabel *countLabel() const { return m_count; }
    LineLimitedLabel *releaseHint() const { return m_releaseHint; }
    SymbolButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Values m_values;
    bool m_hasValues = false;
    QHash<TaskQuadrant, QuadrantBoardCell *> m_cells;
    CapsuleLabel *m_count = nullptr;
    LineLimitedLabel *m_releaseHint = nullptr;
    SymbolButton *m_close = nullptr;
    std::function<void()> m_closeAction;
};
