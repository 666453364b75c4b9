#pragma once

#include "PanelMotion.h"
#include "TaskRow.h"
#include "TitleWidths.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUuid>
#include <functional>
#include <optional>

class QPainter;
class QWidget;
class RowGhost;
class RowMotion;

// The task rows of the list. It holds every row's values and works out every row's height and place from
// them, but makes row widgets only for the rows near what the list shows: a list of thousands of tasks has
// a few dozen widgets. A row widget belongs to its task for as long as it exists, so a refresh that keeps
// the task keeps its row, with an open editor, the pointer's hover or a drag in progress; a row is kept
// while it is edited or dragged even when it is scrolled far away.
//
// Places are given in column coordinates (0 is the top of the first row); the list says where the column
// starts in its content and how far the content is scrolled. When the list changes under an animated
// motion, every row that moved is drawn from where it was and springs to its new place, new rows fade in
// and removed ones fade out where they stood. Only the drawing moves: the frames reported for the drag are
// always the rows' places in the latest layout.
class TaskRowsColumn : public QObject
{
    Q_OBJECT

public:
    using ActionsFor = std::function<TaskRow::Actions(const TaskItem &)>;

    static constexpr int spacing = 6;

    // Row widgets are made as children of `host`; their drags are reported in `coordinateSpace`.
    TaskRowsColumn(QWidget *coordinateSpace, QWidget *host, RowMotion *motion, QObject *parent = nullptr);
    ~TaskRowsColumn() override;

    // The rows in order. `actionsFor` gives the callbacks of a task's row whenever a row is made or its
    // values change. The rows of tasks that left go at once. Under an animated `motion` the places the
    // rows are drawn at now are kept until the next place(), which moves the rows from there, and a row that
    // left fades out where it stood. Returns false when nothing changed.
    bool setRows(const QList<TaskRow::Values> &rows, ActionsFor actionsFor, const PanelMotion &motion);
    // Replaces `removed` rows from `at` on with `inserted`, as setRows() would with the whole list: a row
    // whose task is among both keeps its widget. The other rows are left as they are, so a change costs the
    // rows it touched.
    bool spliceRows(qsizetype at, qsizetype removed, const QList<TaskRow::Values> &inserted,
                    ActionsFor actionsFor, const PanelMotion &motion);
    qsizetype count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Works out each row's height at `width` and its top; returns the height of the column.
    int layOut(int width);
    int height() const { return m_height; }
    // The height the rows ask for before they know their width.
    int preferredHeight() const;

    // Makes the rows that lie within `margin` of the visible part of the content (`scrollOffset` to
    // `scrollOffset + viewportHeight`, the column starting at `contentTop`), drops the others, and places
    // them in the host. `motion` moves the rows from the places remembered by setRows(). Returns whether a
    // row, once made, turned out taller or shorter than it was laid out: the caller lays out again.
    bool place(int contentTop, int scrollOffset, int viewportHeight, int margin, const PanelMotion &motion);

    TaskRow *row(const QUuid &id) const { return m_made.value(id); }
    // The rows made now, in list order.
    QList<TaskRow *> madeRows() const;
    // Where each made row is laid out, in the host's coordinates (its motion left out).
    QHash<QUuid, QRect> frames() const;
    // The pieces of the subtask connectors that reach into the gaps between rows, painted on the host.
    void paintConnectors(QPainter &painter) const;
    // Whether a row or a fading ghost is still moving.
    bool isMoving() const;

private:
    struct Entry
    {
        TaskRow::Values values;
        // The title's width on one line, and whether it was shaped rather than estimated.
        qreal naturalWidth = -1.0;
        bool isExact = false;
        // The resting height for `laidOutWidth`.
        int laidOutWidth = -1;
        int restingHeight = 0;
    };
    // The layout the rows were last placed from, kept as it was (no copy) for one transition.
    struct Before
    {
        QHash<QUuid, qsizetype> index;
        QList<int> tops;
        int height = 0;
        int contentTop = 0;

        int heightAt(qsizetype i) const;
    };
    struct Ghost
    {
        QPointer<RowGhost> widget;
        int contentTop = 0;
    };

    void measureTitle(Entry &entry) const;
    int restingHeight(Entry &entry, int width);
    int heightOf(qsizetype index) const;
    qsizetype firstBelow(int y) const;
    bool isPinned(const TaskRow *row) const;
    TaskRow *makeRow(const Entry &entry);
    void retire(TaskRow *row);
    void animateFrom(const Before &before, int contentTop, int scrollOffset, int viewportHeight,
                     const PanelMotion &motion);
    void leaveGhost(TaskRow *row, int scrollOffset, const PanelMotion &motion);
    void applyValues(TaskRow *row, const Entry &entry);
    // The entry for `values`, carrying over from `previous` (the task's entry before) what still holds.
    Entry entryFor(const TaskRow::Values &values, const Entry *previous);
    // Retires the made rows of tasks no longer listed, leaving a visible one's picture under `motion`.
    void retireUnlisted(const QList<TaskRow *> &candidates, bool remember, const PanelMotion &motion);

    QWidget *m_space = nullptr;
    QWidget *m_host = nullptr;
    RowMotion *m_motion = nullptr;
    ActionsFor m_actionsFor;
    // Kept from title to title, also by the queries that only estimate.
    mutable TitleWidths m_topLevelWidths;
    mutable TitleWidths m_subtaskWidths;

    // Filled in as the rows are measured, also by the queries.
    mutable QList<Entry> m_entries;
    QHash<QUuid, qsizetype> m_index;
    QList<int> m_tops;
    int m_width = -1;
    int m_height = 0;
    mutable std::optional<int> m_preferredHeight;
    // The heights of the made rows as they measure themselves (hovered or edited ones differ).
    QHash<QUuid, int> m_madeHeights;
    QHash<QUuid, TaskRow *> m_made;
    std::optional<Before> m_before;
    int m_placedContentTop = 0;
    int m_placedOffset = 0;
    bool m_hasPlaced = false;
    QList<Ghost> m_ghosts;
};
