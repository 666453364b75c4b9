#pragma once

#include "DeferredTaskRow.h"
#include "TaskQuadrant.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QUuid>
#include <QWidget>
#include <functional>

class AnimatedValue;
class CapsuleLabel;
class LineLimitedLabel;
class QScrollArea;
class QVBoxLayout;
class SymbolLabel;

// One cell of the quadrant board: its header with the quadrant's title, subtitle and count, the deferred
// rows of that quadrant (scrolling when they do not fit) or an empty state, and the drop-target look while a
// dragged row is over it. The highlight eases in and out over 0.1 s.
class QuadrantBoardCell : public QWidget
{
    Q_OBJECT

public:
    struct Values
    {
        QList<DeferredTaskRow::Values> rows;
        bool isTargeted = false;
        bool isDragging = false;

        friend bool operator==(const Values &, const Values &) = default;
    };

    struct Actions
    {
        std::function<void(const TaskItem &)> restore;
        std::function<void(const TaskItem &, TaskQuadrant)> setQuadrant;
        std::function<void(const TaskItem &)> toggleDone;
        std::function<void(const TaskItem &)> deleteTask;
    };

    static constexpr int minimumCellHeight = 174;
    static constexpr int maximumCellHeight = 194;
    // Room around the cell's frame for its targeted scale, so the grown outline is not clipped.
    static constexpr int scaleRoom = 2;

    explicit QuadrantBoardCell(TaskQuadrant quadrant, QWidget *parent = nullptr);

    TaskQuadrant quadrant() const { return m_quadrant; }
    void setValues(const Values &values);
    void setActions(Actions actions);
    const Values &values() const { return m_values; }

    // The cell as laid out, without the room kept for the scale, in `space`'s coordinates.
    QRectF cellFrame(const QWidget *space) const;
    // "今すぐやる、緊急・重要、3件".
    static QString accessibleLabel(TaskQuadrant quadrant, int taskCount);

    // What the cell draws now, for the targeted look at the end of its ease.
    QColor fillColor() const;
    QColor strokeColor() const;
    qreal strokeWidth() const;
    qreal scale() const;

    // The rows made now, in order: the first rowsPerBatch, and a batch more each time the cell is scrolled
    // near the end of what it has, so that a cell of thousands costs what its small window shows.
    QList<DeferredTaskRow *> rows() const { return m_order; }
    static constexpr int rowsPerBatch = 40;
    DeferredTaskRow *row(const QUuid &id) const { return m_rows.value(id); }
    SymbolLabel *headerSymbol() const { return m_symbol; }
    LineLimitedLabel *titleLabel() const { return m_title; }
    LineLimitedLabel *subtitleLabel() const { return m_subtitle; }
    CapsuleLabel *countLabel() const { return m_count; }
    QWidget *emptyState() const { return m_empty; }
    SymbolLabel *emptySymbol() const { return m_emptySymbol; }
    LineLimitedLabel *emptyLabel() const { return m_emptyText; }
    LineLimitedLabel *dropLabel() const { return m_drop; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setRows(const QList<DeferredTaskRow::Values> &rows);
    void makeMoreRowsNearTheEnd();
    DeferredTaskRow::Actions rowActions(const TaskItem &task) const;
    void applyHighlight();

    TaskQuadrant m_quadrant;
    Values m_values;
    bool m_hasValues = false;
    Actions m_actions;
    AnimatedValue *m_highlight = nullptr;

    SymbolLabel *m_symbol = nullptr;
    LineLimitedLabel *m_title = nullptr;
    LineLimitedLabel *m_subtitle = nullptr;
    CapsuleLabel *m_count = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_rowsContent = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_empty = nullptr;
    SymbolLabel *m_emptySymbol = nullptr;
    LineLimitedLabel *m_emptyText = nullptr;
    LineLimitedLabel *m_drop = nullptr;
    QHash<QUuid, DeferredTaskRow *> m_rows;
    QList<DeferredTaskRow *> m_order;
    qsizetype m_madeLimit = rowsPerBatch;
};
