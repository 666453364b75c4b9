#include "TaskListArea.h"

#include "RowMotion.h"
#include "TaskListEmptyState.h"
#include "TaskListLayout.h"
#include "TaskRowsColumn.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidgetItem>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kSpacing = 6;
// Rows are made this far beyond the visible part at least, so that scrolling finds them ready.
constexpr int kMinimumMargin = 480;
constexpr int kMaximumRounds = 4;

QWidget *makeSlot(QWidget *parent, int spacing)
{
    auto *slot = new QWidget(parent);
    auto *layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    slot->setVisible(false);
    return slot;
}

// The height a vertical layout gives the widget at `width` when it has room: its height for that width, or
// its size hint, within its limits.
int heightOf(QWidget *widget, int width)
{
    const QWidgetItem item(widget);
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

} // namespace

TaskListArea::TaskListArea(QWidget *coordinateSpace, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_space(coordinateSpace)
    , m_motion(new RowMotion(this))
{
    setFrameShape(QFrame::NoFrame);
    // A scroll area takes the focus on a click by default, and a click on a row's checkbox or button
    // reaches it: the keyboard would leave the composer, and what is typed next would go nowhere.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumHeight(96);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    viewport()->setBackgroundRole(QPalette::NoRole);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    // Styled on the bar alone: a style sheet on the area would cascade into every row.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 7px; background: transparent; margin: 2px 0px 2px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 110); border-radius: 3px; min-height: "
        "24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));

    QWidget *content = viewport();
    // The inbox section carries 4 pixels of padding below it.
    m_inboxSlot = makeSlot(content, 5);
    m_inboxSlot->layout()->setContentsMargins(0, 0, 0, 4);
    m_empty = new TaskListEmptyState(content);
    m_empty->setVisible(false);
    m_laterSlot = makeSlot(content, 6);
    m_completedSlot = makeSlot(content, 5);
    m_column = new TaskRowsColumn(coordinateSpace, content, m_motion, this);
    m_layout = new TaskListLayout(content, [this] { layOut(); });
    for (QWidget *section : {m_inboxSlot, static_cast<QWidget *>(m_empty), m_laterSlot, m_completedSlot})
        m_layout->addWidget(section);

    connect(m_motion, &RowMotion::stepped, this, [this] {
        if (m_layingOut)
            return;
        if (m_layoutDirty || placeItems(PanelMotion::immediate()) || m_layoutDirty)
            layOut();
    });
    m_empty->setVisible(true);
    requestLayout();
}

TaskListArea::~TaskListArea() = default;

void TaskListArea::setRows(const QList<TaskRow::Values> &rows,
                           const std::function<TaskRow::Actions(const TaskItem &)> &actionsFor)
{
    changeRows([&](const PanelMotion &motion) { return m_column->setRows(rows, actionsFor, motion); });
}

void TaskListArea::spliceRows(qsizetype at, qsizetype removed, const QList<TaskRow::Values> &inserted,
                              const std::function<TaskRow::Actions(const TaskItem &)> &actionsFor)
{
    changeRows([&](const PanelMotion &motion) {
        return m_column->spliceRows(at, removed, inserted, actionsFor, motion);
    });
}

void TaskListArea::changeRows(const std::function<bool(const PanelMotion &)> &change)
{
    const PanelMotion motion = PanelMotion::current();
    if (motion.durationMs() > 0)
        m_pendingMotion = motion;
    bool changed = false;
    {
        // Rows given new values may show controls, which asks the viewport to lay out at once; that waits
        // until the column holds the new rows.
        const QScopedValueRollback guard(m_layingOut, true);
        changed = change(m_pendingMotion);
    }
    if (changed || m_layoutDirty)
        requestLayout();
    m_empty->setVisible(m_column->isEmpty());
}

void TaskListArea::setHasDeferredTasks(bool hasDeferred)
{
    m_empty->setHasDeferredTasks(hasDeferred);
}

TaskRow *TaskListArea::row(const QUuid &id) const
{
    ensureLaidOut();
    return m_column->row(id);
}

QList<TaskRow *> TaskListArea::rows() const
{
    ensureLaidOut();
    return m_column->madeRows();
}

qsizetype TaskListArea::rowCount() const
{
    return m_column->count();
}

bool TaskListArea::isMoving() const
{
    return m_column->isMoving() || m_motion->isRunning();
}

QHash<QUuid, QRectF> TaskListArea::taskFrames() const
{
    ensureLaidOut();
    QHash<QUuid, QRectF> frames;
    if (m_column->isEmpty())
        return frames;
    const QPoint origin = viewport()->mapTo(m_space, QPoint(0, 0));
    const QHash<QUuid, QRect> laidOut = m_column->frames();
    frames.reserve(laidOut.size());
    for (auto it = laidOut.cbegin(); it != laidOut.cend(); ++it)
        frames.insert(it.key(), QRectF(it.value().translated(origin)));
    return frames;
}

QRectF TaskListArea::viewportFrame() const
{
    return QRectF(viewport()->mapTo(m_space, QPoint(0, 0)), viewport()->size());
}

QSize TaskListArea::sizeHint() const
{
    // What a scroll area asks for around its content: the content's own size hint, up to 24 lines.
    int height = 0;
    bool first = true;
    auto add = [&height, &first](int itemHeight) {
        height += (first ? 0 : kSpacing) + itemHeight;
        first = false;
    };
    if (!m_inboxSlot->isHidden())
        add(QWidgetItem(m_inboxSlot).sizeHint().height());
    add(m_column->isEmpty() ? QWidgetItem(m_empty).sizeHint().height() : m_column->preferredHeight());
    for (QWidget *slot : {m_laterSlot, m_completedSlot}) {
        if (!slot->isHidden())
            add(QWidgetItem(slot).sizeHint().height());
    }
    const int line = fontMetrics().height();
    return QSize(12 * line, height).boundedTo(QSize(36 * line, 24 * line));
}

int TaskListArea::margin() const
{
    return std::max(viewport()->height(), kMinimumMargin);
}

void TaskListArea::requestLayout()
{
    m_layoutDirty = true;
    // Laid out after the current event, or at once when asked for a row or the frames.
    m_layout->invalidate();
}

void TaskListArea::ensureLaidOut() const
{
    if (m_layoutDirty)
        const_cast<TaskListArea *>(this)->layOut();
}

void TaskListArea::layOut()
{
    if (m_layingOut) {
        m_layoutDirty = true;
        return;
    }
    const QScopedValueRollback guard(m_layingOut, true);
    PanelMotion motion = std::exchange(m_pendingMotion, PanelMotion::immediate());
    const bool animate = m_hasLaidOut && motion.durationMs() > 0;
    for (int round = 0; round < kMaximumRounds; ++round) {
        m_layoutDirty = false;
        const int width = viewport()->width();
        const int viewportHeight = viewport()->height();

        const bool hasRows = !m_column->isEmpty();
        if (hasRows)
            m_column->layOut(width);
        QList<Placed> stack;
        int y = 0;
        auto add = [&stack, &y](QWidget *widget, int height) {
            if (!stack.isEmpty())
                y += kSpacing;
            stack.append({widget, y, height});
            y += height;
        };
        if (!m_inboxSlot->isHidden())
            add(m_inboxSlot, heightOf(m_inboxSlot, width));
        if (hasRows) {
            add(nullptr, m_column->height());
            m_rowsTop = stack.constLast().top;
        } else {
            add(m_empty, heightOf(m_empty, width));
        }
        for (QWidget *slot : {m_laterSlot, m_completedSlot}) {
            if (!slot->isHidden())
                add(slot, heightOf(slot, width));
        }
        m_contentHeight = y;

        // Sections that the rows above them pushed up or down move there from where they were drawn.
        const int offset = verticalScrollBar()->value();
        QHash<const QWidget *, int> tops;
        for (const Placed &placed : std::as_const(stack)) {
            if (!placed.widget)
                continue;
            tops.insert(placed.widget, placed.top);
            const int old = m_sectionTops.value(placed.widget, placed.top);
            const bool visible =
                (old - offset + placed.height > 0 && old - offset < viewportHeight) ||
                (placed.top - offset + placed.height > 0 && placed.top - offset < viewportHeight);
            if (round == 0 && animate && old != placed.top && visible)
                m_motion->displace(placed.widget, old - placed.top, motion);
        }
        m_sectionTops = tops;
        m_stack = stack;

        QScrollBar *bar = verticalScrollBar();
        bar->setPageStep(viewportHeight);
        bar->setRange(0, std::max(0, m_contentHeight - viewportHeight));
        const bool measuredAgain = placeItems(round == 0 && animate ? motion : PanelMotion::immediate());
        if (!measuredAgain && !m_layoutDirty && viewport()->width() == width)
            break;
    }
    m_hasLaidOut = true;
}

bool TaskListArea::placeItems(const PanelMotion &motion)
{
    const int offset = verticalScrollBar()->value();
    const int width = viewport()->width();
    const int viewportHeight = viewport()->height();
    for (const Placed &placed : std::as_const(m_stack)) {
        if (!placed.widget)
            continue;
        // Far from the visible part a section waits just beyond it.
        const qreal top = placed.top - offset + m_motion->offset(placed.widget);
        const int y = static_cast<int>(
            std::lround(std::clamp<qreal>(top, -placed.height - viewportHeight, 2.0 * viewportHeight)));
        const QRect frame(0, y, width, placed.height);
        if (placed.widget->geometry() != frame)
            placed.widget->setGeometry(frame);
    }
    tellShownBands();
    // Also with no rows left: the rows of the tasks that went are dropped here.
    return m_column->place(m_rowsTop, offset, viewportHeight, margin(), motion);
}

void TaskListArea::setShownBandListener(QWidget *section, std::function<void(int top, int bottom)> listener)
{
    m_bandListeners.append({section, std::move(listener)});
    requestLayout();
}

void TaskListArea::tellShownBands()
{
    const int offset = verticalScrollBar()->value();
    const int viewportHeight = viewport()->height();
    for (BandListener &band : m_bandListeners) {
        for (const Placed &placed : std::as_const(m_stack)) {
            if (!placed.widget ||
                (placed.widget != band.section && !placed.widget->isAncestorOf(band.section)))
                continue;
            // From the section's place in the content, not from where a section far away waits.
            const int sectionTop = placed.top + band.section->mapTo(placed.widget, QPoint(0, 0)).y();
            const int top = offset - sectionTop - margin();
            const int bottom = offset - sectionTop + viewportHeight + margin();
            if (top != band.top || bottom != band.bottom) {
                band.top = top;
                band.bottom = bottom;
                // Rows the section shows now ask for a layout, which follows this placement.
                const QScopedValueRollback guard(m_layingOut, true);
                band.listener(top, bottom);
            }
        }
    }
}

void TaskListArea::scrollContentsBy(int, int)
{
    if (m_layingOut)
        return;
    if (m_layoutDirty) {
        layOut();
        return;
    }
    const bool measuredAgain = placeItems(PanelMotion::immediate());
    if (measuredAgain || m_layoutDirty)
        layOut();
}

void TaskListArea::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    m_column->paintConnectors(painter);
}
