/*
 * Turns a flat list of task values into placed row widgets through three stages that run in order.
 * setRows() or spliceRows() swaps the entries and empties m_tops, layOut() fills m_tops again from
 * cached or measured heights, and place() makes, moves, shows and retires widgets for the scrolled
 * window. An empty m_tops beside filled entries is the sign that the layout is stale, and several
 * methods test for it by comparing sizes. m_index, m_made and m_madeHeights are keyed by task id,
 * so a row finds its entry after a reorder. Motion is an offset added to the laid-out place while
 * drawing, and it does not change m_tops.
 */
#include "TaskRowsColumn.h"

#include "PanelTheme.h"
#include "ReorderHandle.h"
#include "RowGhost.h"
#include "RowMotion.h"
#include "ShownText.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

// The title font differs between top-level rows and subtasks, so each kind gets its own width
// cache; measuring with the wrong one would give wrong line counts.
TaskRowsColumn::TaskRowsColumn(QWidget *coordinateSpace, QWidget *host, RowMotion *motion, QObject *parent)
    : QObject(parent)
    , m_space(coordinateSpace)
    , m_host(host)
    , m_motion(motion)
    , m_topLevelWidths(TaskRow::titleFont(false))
    , m_subtaskWidths(TaskRow::titleFont(true))
{
    // Fades of ordinary rows, started in animateFrom(), may end here too; they match no ghost and
    // fall through. Returning straight after the removal matters, as the loop index is no longer
    // valid for the shortened list.
    connect(m_motion, &RowMotion::fadeFinished, this, [this](const QObject *item) {
        for (qsizetype i = 0; i < m_ghosts.size(); ++i) {
            if (m_ghosts.at(i).widget == item) {
                m_motion->forget(item);
                if (RowGhost *ghost = m_ghosts.at(i).widget)
                    ghost->deleteLater();
                m_ghosts.removeAt(i);
                return;
            }
        }
    });
}

TaskRowsColumn::~TaskRowsColumn() = default;

bool TaskRowsColumn::setRows(const QList<TaskRow::Values> &rows, ActionsFor actionsFor,
                             const PanelMotion &motion)
{
    // Stored before anything else because entryFor() may hand new callbacks to existing rows
    // further down. When the rows turn out to be unchanged, made rows keep the callbacks they have
    // and the new function serves rows made later.
    m_actionsFor = std::move(actionsFor);
    // Most refreshes (a second of the countdown, a setting) leave every row as it is.
    if (rows.size() == m_entries.size() && m_tops.size() == m_entries.size()) {
        // Stops at the first difference. The shortcut is taken only with a current layout; after a
        // change that is not laid out yet, even equal rows go the long way and return true.
        qsizetype same = 0;
        while (same < rows.size() && rows.at(same) == m_entries.at(same).values)
            ++same;
        if (same == rows.size())
            return false;
    }
    const bool remember = motion.durationMs() > 0;
    QList<Entry> entries;
    QHash<QUuid, qsizetype> index;
    entries.reserve(rows.size());
    index.reserve(rows.size());
    for (const TaskRow::Values &values : rows) {
        // The lookup uses the old m_index and m_entries, which therefore must stay untouched until
        // this loop is done.
        const auto old = m_index.constFind(values.task.id);
        index.insert(values.task.id, entries.size());
        entries.append(entryFor(values, old != m_index.cend() ? &m_entries.at(*old) : nullptr));
    }
    if (remember && m_hasPlaced && !m_before && m_tops.size() == m_entries.size()) {
        // The first change since the rows were last placed decides where they are drawn from.
        m_before = Before{std::move(m_index), std::move(m_tops), m_height, m_placedContentTop};
    }
    m_entries = std::move(entries);
    m_index = std::move(index);
    m_tops.clear();
    m_preferredHeight.reset();

    // m_index already describes the new list here, which is how departed tasks are told apart.
    // values() returns a separate list, so retire() can remove from m_made during the walk.
    retireUnlisted(m_made.values(), remember, motion);
    return true;
}

bool TaskRowsColumn::spliceRows(qsizetype at, qsizetype removed, const QList<TaskRow::Values> &inserted,
                                ActionsFor actionsFor, const PanelMotion &motion)
{
    m_actionsFor = std::move(actionsFor);
    if (removed == 0 && inserted.isEmpty())
        return false;
    const bool remember = motion.durationMs() > 0;
    // Here m_index is copied, not moved as in setRows(), because it is edited in place below; Qt's
    // implicit sharing makes the real copy at the first write. Later changes before the next
    // place() leave an existing m_before alone.
    if (remember && m_hasPlaced && !m_before && m_tops.size() == m_entries.size())
        m_before = Before{m_index, std::move(m_tops), m_height, m_placedContentTop};

    // Holds the removed entries by task id, so that a task that is also in `inserted` gets back
    // its measured width and, if its values are equal, its whole entry.
    QHash<QUuid, Entry> leaving;
    leaving.reserve(removed);
    QList<TaskRow *> leavingRows;
    for (qsizetype i = at; i < at + removed; ++i) {
        const QUuid &id = m_entries.at(i).values.task.id;
        m_index.remove(id);
        if (TaskRow *made = m_made.value(id))
            leavingRows.append(made);
        leaving.insert(id, std::move(m_entries[i]));
    }
    m_entries.remove(at, removed);

    // The rows behind the change keep their entries; only their places in the list move.
    const qsizetype shift = inserted.size() - removed;
    if (shift != 0) {
        // Must run after the removed ids are gone from the index and before the inserted ones are
        // added, or new rows would be shifted too. With at = 2, one row removed and three
        // inserted, the shift is 2 and the row at index 3 moves to 5.
        for (auto it = m_index.begin(); it != m_index.end(); ++it) {
            if (*it >= at + removed)
                *it += shift;
        }
    }
    QList<Entry> entries;
    entries.reserve(inserted.size());
    for (const TaskRow::Values &values : inserted) {
        const auto previous = leaving.constFind(values.task.id);
        m_index.insert(values.task.id, at + entries.size());
        entries.append(entryFor(values, previous != leaving.cend() ? &*previous : nullptr));
    }
    // Opens the whole gap with blank entries and then fills it, so the rows behind move once
    // rather than once per inserted row.
    m_entries.insert(at, entries.size(), Entry());
    std::move(entries.begin(), entries.end(), m_entries.begin() + at);
    m_tops.clear();
    m_preferredHeight.reset();

    // Some of these tasks may have come back through `inserted`; they are in m_index again and are
    // skipped.
    retireUnlisted(leavingRows, remember, motion);
    return true;
}

// Equal values bring back the entry with its cached height. Otherwise laidOutWidth starts at -1,
// which forces restingHeight() to work the height out again, and a made row is given the new
// values and callbacks at once.
TaskRowsColumn::Entry TaskRowsColumn::entryFor(const TaskRow::Values &values, const Entry *previous)
{
    if (previous && previous->values == values)
        return *previous;
    Entry entry;
    entry.values = values;
    if (!previous)
        return entry;
    // The title's width stays while the title and its font do.
    if (previous->values.task.title == values.task.title && previous->values.isSubtask == values.isSubtask) {
        entry.naturalWidth = previous->naturalWidth;
        entry.isExact = previous->isExact;
    }
    if (TaskRow *made = m_made.value(values.task.id))
        applyValues(made, entry);
    return entry;
}

void TaskRowsColumn::retireUnlisted(const QList<TaskRow *> &candidates, bool remember,
                                    const PanelMotion &motion)
{
    // The rows of tasks that left go now, as a drag watching its row expects; a visible one leaves its
    // picture to fade out.
    for (TaskRow *row : candidates) {
        if (m_index.contains(row->taskID()))
            continue;
        // The ghost must be taken before retire() hides the row. The row's geometry still dates
        // from the last place(), so it is paired with the scroll offset of that same call.
        if (remember && m_hasPlaced && !row->isHidden() && row->geometry().bottom() >= 0 &&
            row->geometry().top() < m_host->height())
            leaveGhost(row, m_placedOffset, motion);
        retire(row);
    }
}

// Derives the height from neighbouring tops: with tops 0 and 36 and a spacing of 6, the first row
// was 30 tall. The last row has no neighbour and is measured against the column's height.
int TaskRowsColumn::Before::heightAt(qsizetype i) const
{
    return (i + 1 < tops.size() ? tops.at(i + 1) - spacing : height) - tops.at(i);
}

void TaskRowsColumn::applyValues(TaskRow *row, const Entry &entry)
{
    row->setValues(entry.values);
    if (m_actionsFor)
        row->setActions(m_actionsFor(entry.values.task));
}

void TaskRowsColumn::measureTitle(Entry &entry) const
{
    // Only the part a two-line title can show is measured, as the title's label does: a title of megabytes
    // is as wide as its first thousand characters, which always wrap.
    bool isCut = false;
    const QString shown = ShownText::forLines(entry.values.task.title, TaskRow::titleLines, &isCut);
    // An infinite width stands for "wraps at any width", and marking it exact records that there
    // is nothing left to refine.
    if (isCut) {
        entry.naturalWidth = std::numeric_limits<qreal>::infinity();
        entry.isExact = true;
        return;
    }
    TitleWidths &widths = entry.values.isSubtask ? m_subtaskWidths : m_topLevelWidths;
    const TitleWidths::Width estimate = widths.estimate(shown);
    entry.naturalWidth = estimate.value;
    entry.isExact = estimate.isExact;
}

// Caches one height per entry, for one width. The cheap estimate is used first, and the title is
// shaped exactly only when the estimate cannot settle how it compares with the available width.
int TaskRowsColumn::restingHeight(Entry &entry, int width)
{
    if (entry.laidOutWidth == width)
        return entry.restingHeight;
    const QString &title = entry.values.task.title;
    if (entry.naturalWidth < 0)
        measureTitle(entry);
    const int titleWidth = TaskRow::restingTitleWidth(entry.values, width);
    if (TitleWidths::isUncertain({entry.naturalWidth, entry.isExact}, titleWidth)) {
        TitleWidths &widths = entry.values.isSubtask ? m_subtaskWidths : m_topLevelWidths;
        entry.naturalWidth = widths.exact(ShownText::forLines(title, TaskRow::titleLines));
        entry.isExact = true;
    }
    entry.restingHeight =
        TaskRow::restingHeight(entry.values, TaskRow::titleLineCount(title, entry.naturalWidth, titleWidth));
    entry.laidOutWidth = width;
    return entry.restingHeight;
}

// The height a made row measured for itself wins over the calculated one. Once the row is retired
// its measurement is gone and the resting height counts again.
int TaskRowsColumn::heightOf(qsizetype index) const
{
    const Entry &entry = m_entries.at(index);
    const auto made = m_madeHeights.constFind(entry.values.task.id);
    return made != m_madeHeights.cend() ? *made : entry.restingHeight;
}

// Each top is the previous top plus that row's height and the spacing; the spacing after the last
// row is taken off at the end. Heights 30, 48 and 30 give tops 0, 36 and 90 and a column height of
// 120.
int TaskRowsColumn::layOut(int width)
{
    m_width = width;
    m_tops.resize(m_entries.size());
    int y = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        restingHeight(m_entries[i], width);
        m_tops[i] = y;
        y += heightOf(i) + spacing;
    }
    m_height = m_entries.isEmpty() ? 0 : y - spacing;
    return m_height;
}

// Works from estimated widths without refining them, as there is no width to compare with yet. The
// sum is kept until the rows change.
int TaskRowsColumn::preferredHeight() const
{
    if (!m_preferredHeight) {
        int sum = 0;
        for (Entry &entry : m_entries) {
            if (entry.naturalWidth < 0)
                measureTitle(entry);
            sum += TaskRow::preferredHeight(entry.values, entry.naturalWidth) + spacing;
        }
        m_preferredHeight = m_entries.isEmpty() ? 0 : sum - spacing;
    }
    return *m_preferredHeight;
}

// Needs m_tops in ascending order. With tops 0, 36 and 90 and a first row 30 tall, y = 32 lies in
// the gap: the search steps back to row 0, whose bottom is not below 32, and the loop moves on to
// row 1. Past the last row the result equals the row count.
qsizetype TaskRowsColumn::firstBelow(int y) const
{
    // The first row whose bottom edge lies below `y`.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    qsizetype index = std::max<qsizetype>(0, (after - m_tops.cbegin()) - 1);
    while (index < m_tops.size() && m_tops.at(index) + heightOf(index) <= y)
        ++index;
    return index;
}

bool TaskRowsColumn::isPinned(const TaskRow *row) const
{
    // An open editor or a drag in progress lives in its row, wherever the list is scrolled.
    if (row->isEditing() || row->values().isDragging)
        return true;
    if (const ReorderHandle *handle = row->reorderHandle(); handle && handle->isGestureActive())
        return true;
    // Deleting a row that holds the focused widget would take the keyboard away from the user.
    const QWidget *focus = QApplication::focusWidget();
    return focus && row->isAncestorOf(focus);
}

// The new widget stays hidden until place() has given it a geometry and shows it.
TaskRow *TaskRowsColumn::makeRow(const Entry &entry)
{
    auto *row = new TaskRow(m_space, m_host);
    applyValues(row, entry);
    m_made.insert(entry.values.task.id, row);
    return row;
}

// Removes from m_made, so a caller walking that hash has to collect its rows first, as place()
// does.
void TaskRowsColumn::retire(TaskRow *row)
{
    const QUuid id = row->taskID();
    m_made.remove(id);
    m_madeHeights.remove(id);
    m_motion->forget(row);
    // The row may be running the callback that caused this change: it goes once control is back in the
    // event loop. Hidden now, so that a drag watching it knows at once.
    if (row->values().isSubtask && !row->isHidden())
        m_host->update(row->geometry().adjusted(0, -3, 0, 3));
    row->hide();
    row->deleteLater();
}

void TaskRowsColumn::leaveGhost(TaskRow *row, int scrollOffset, const PanelMotion &motion)
{
    auto *ghost = new RowGhost(row->grab(), m_host);
    ghost->setGeometry(row->geometry());
    ghost->lower();
    ghost->show();
    // The top is stored in content coordinates, so place() can keep the ghost scrolling along with
    // the content.
    m_ghosts.append({ghost, row->geometry().top() + scrollOffset});
    m_motion->fade(ghost, 1.0, 0.0, motion);
}

// Old places are converted with the present scroll offset, so scrolling alone does not count as
// movement. Needs the new m_tops, and the rows of the new window already made.
void TaskRowsColumn::animateFrom(const Before &before, int contentTop, int scrollOffset, int viewportHeight,
                                 const PanelMotion &motion)
{
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it) {
        TaskRow *row = it.value();
        const qsizetype index = m_index.value(it.key(), -1);
        if (index < 0)
            continue;
        const int height = heightOf(index);
        const int newTop = contentTop + m_tops.at(index) - scrollOffset;
        const bool newVisible = newTop + height > 0 && newTop < viewportHeight;
        const qsizetype oldIndex = before.index.value(it.key(), -1);
        if (oldIndex < 0) {
            // A task new to the list.
            if (newVisible)
                m_motion->fade(row, 0.0, 1.0, motion);
            continue;
        }
        const qreal current = m_motion->offset(row);
        const qreal drawn = before.contentTop + before.tops.at(oldIndex) - scrollOffset + current;
        const int oldHeight = before.heightAt(oldIndex);
        const bool oldVisible = drawn + oldHeight > 0 && drawn < viewportHeight;
        if (drawn == newTop || (!oldVisible && !newVisible)) {
            if (!oldVisible && !newVisible)
                m_motion->forget(row);
            continue;
        }
        // A row that comes from far away starts just beyond the edge it comes from.
        qreal from = drawn;
        if (!oldVisible)
            from = drawn < newTop ? -height - spacing : viewportHeight + spacing;
        // The offset a row already has is subtracted because `drawn` includes it. A row laid out
        // at 36 with 10 left to travel is drawn at 46; if its new top is 78, it is displaced by 46
        // - 78 - 10 = -42, and 10 - 42 = -32 puts it back at 46.
        m_motion->displace(row, from - newTop - current, motion);
    }
}

bool TaskRowsColumn::place(int contentTop, int scrollOffset, int viewportHeight, int margin,
                           const PanelMotion &motion)
{
    const bool animate = m_before && m_hasPlaced && motion.durationMs() > 0;
    // The rows changed since the last layOut(), so they are laid out at the width used then.
    if (m_tops.size() != m_entries.size())
        layOut(m_width);

    // The window is expressed in column coordinates to compare with m_tops. With contentTop 20,
    // scrollOffset 100, a viewport of 300 and a margin of 50 it runs from 30 to 430.
    const int windowTop = scrollOffset - contentTop - margin;
    const int windowBottom = scrollOffset - contentTop + viewportHeight + margin;
    const qsizetype first = firstBelow(windowTop);
    qsizetype last = first;
    while (last < m_entries.size() && m_tops.at(last) < windowBottom)
        ++last;
    for (qsizetype i = first; i < last; ++i) {
        if (!m_made.contains(m_entries.at(i).values.task.id))
            makeRow(m_entries.at(i));
    }

    // Runs after the window's rows are made, so that arriving ones can move in, and before the
    // others are dropped, so that a row on its way out counts as moving and survives until it has
    // left.
    if (animate)
        animateFrom(*m_before, contentTop, scrollOffset, viewportHeight, motion);
    m_before.reset();

    // Rows outside the window go, unless they are pinned or still move through the visible part.
    QList<TaskRow *> outside;
    // Rows are collected first and retired afterwards, since retire() changes the hash being
    // walked. The index lookup needs no fallback: made rows of unlisted tasks were retired when
    // the rows changed.
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it) {
        TaskRow *row = it.value();
        const qsizetype index = m_index.value(it.key());
        if ((index >= first && index < last) || isPinned(row))
            continue;
        if (m_motion->isMoving(row)) {
            const qreal top = contentTop + m_tops.at(index) - scrollOffset + m_motion->offset(row);
            if (top + heightOf(index) > -margin && top < viewportHeight + margin)
                continue;
        }
        outside.append(row);
    }
    for (TaskRow *row : std::as_const(outside))
        retire(row);

    // A made row measures itself: hovered, edited or with a title that wraps differently it may differ
    // from its resting height.
    bool heightsChanged = false;
    // The new measurements do not move m_tops in this pass. They take effect at the next layOut(),
    // which is why the caller is told about a difference.
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it) {
        TaskRow *row = it.value();
        const qsizetype index = m_index.value(it.key());
        const int measured =
            row->hasHeightForWidth() ? row->heightForWidth(m_width) : row->sizeHint().height();
        if (measured != heightOf(index))
            heightsChanged = true;
        m_madeHeights.insert(it.key(), measured);
    }

    // Far away places (a pinned row, a row moving in from afar) are kept just beyond the visible part.
    const int farAbove = -viewportHeight - 2 * margin;
    // With a viewport of 300 and a margin of 50 the limits are -400 and 700, so a row 30 tall
    // stays between -430 and 700.
    const int farBelow = 2 * viewportHeight + 2 * margin;
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it) {
        TaskRow *row = it.value();
        const qsizetype index = m_index.value(it.key());
        const int height = heightOf(index);
        const qreal top = contentTop + m_tops.at(index) - scrollOffset + m_motion->offset(row);
        const int y = static_cast<int>(std::lround(std::clamp<qreal>(top, farAbove - height, farBelow)));
        const QRect frame(0, y, m_width, height);
        if (row->geometry() != frame) {
            // The connector of a subtask reaches 3 pixels into the gaps, outside the row: the host draws
            // those pieces, where the row was and where it is now.
            if (row->values().isSubtask && !row->isHidden()) {
                m_host->update(row->geometry().adjusted(0, -3, 0, 3));
                m_host->update(frame.adjusted(0, -3, 0, 3));
            }
            row->setGeometry(frame);
        }
        // Set before the row is shown, so a row that fades in does not flash at full opacity
        // first.
        row->setPresence(m_motion->presence(row));
        if (row->isHidden()) {
            row->show();
            if (row->values().isSubtask)
                m_host->update(frame.adjusted(0, -3, 0, 3));
        }
    }
    for (const Ghost &ghost : std::as_const(m_ghosts)) {
        if (RowGhost *widget = ghost.widget) {
            widget->move(0,
                         std::clamp(ghost.contentTop - scrollOffset, farAbove - widget->height(), farBelow));
            widget->setOpacity(m_motion->presence(widget));
        }
    }

    // These describe the placement on screen now; the next change uses them for m_before and for
    // ghosts, and frames() reads them as well.
    m_hasPlaced = true;
    m_placedContentTop = contentTop;
    m_placedOffset = scrollOffset;
    return heightsChanged;
}

// A QHash has no useful order, so the rows are sorted by their index in the list.
QList<TaskRow *> TaskRowsColumn::madeRows() const
{
    QList<std::pair<qsizetype, TaskRow *>> ordered;
    ordered.reserve(m_made.size());
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it)
        ordered.append({m_index.value(it.key(), -1), it.value()});
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<TaskRow *> rows;
    rows.reserve(ordered.size());
    for (const auto &[index, row] : std::as_const(ordered)) {
        if (index >= 0)
            rows.append(row);
    }
    return rows;
}

// Between a change of the rows and the next layout m_tops is empty, and no frames are reported
// rather than outdated ones.
QHash<QUuid, QRect> TaskRowsColumn::frames() const
{
    QHash<QUuid, QRect> frames;
    frames.reserve(m_made.size());
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it) {
        const qsizetype index = m_index.value(it.key(), -1);
        if (index < 0 || index >= m_tops.size())
            continue;
        frames.insert(it.key(), QRect(0, m_placedContentTop + m_tops.at(index) - m_placedOffset, m_width,
                                      heightOf(index)));
    }
    return frames;
}

// Uses the widgets' actual geometry, so the pieces follow a row in motion. QRect::bottom() is the
// last row of pixels inside, hence the + 1: a row at 36 that is 48 tall gets pieces at 33 to 36
// and 84 to 87. Two neighbouring subtasks fill the 6-pixel gap together.
void TaskRowsColumn::paintConnectors(QPainter &painter) const
{
    const QColor line = PanelTheme::withOpacity(PanelTheme::accent(), 0.3);
    for (const TaskRow *row : m_made) {
        if (row->isHidden() || !row->values().isSubtask)
            continue;
        const QRect geometry = row->geometry();
        painter.fillRect(QRectF(geometry.x() + 9, geometry.top() - 3, 2, 3), line);
        painter.fillRect(QRectF(geometry.x() + 9, geometry.bottom() + 1, 2, 3), line);
    }
}

// A ghost counts until its fade has finished, when the constructor's handler takes it off the
// list.
bool TaskRowsColumn::isMoving() const
{
    if (!m_ghosts.isEmpty())
        return true;
    for (const TaskRow *row : m_made) {
        if (m_motion->isMoving(row))
            return true;
    }
    return false;
}
