/*
 * Shows one quadrant of the board as a tinted card with a header, a scrolling list of task rows,
 * an empty state and a drop hint. Data enters through setValues; setRows then reuses row widgets
 * by task id and makes only the first m_madeLimit of them, and makeMoreRowsNearTheEnd raises that
 * limit as the end of the list comes near. One animated value, m_highlight, heads for 1 while the
 * cell is targeted and for 0 otherwise, and applyHighlight and paintEvent derive the colours,
 * stroke and scale from it.
 */
#include "QuadrantBoardCell.h"

#include "AnimatedValue.h"
#include "CapsuleLabel.h"
#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelMotion.h"
#include "PanelPainting.h"
#include "PanelTheme.h"
#include "QuadrantColors.h"
#include "SymbolLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kCornerRadius = 10.0;

const QColor kWhite(255, 255, 255);

LineLimitedLabel *makeLabel(const QFont &font, int lines, QWidget *parent)
{
    auto *label = new LineLimitedLabel(parent);
    label->setTextFont(font);
    label->setMaximumLines(lines);
    return label;
}

} // namespace

QuadrantBoardCell::QuadrantBoardCell(TaskQuadrant quadrant, QWidget *parent)
    : QWidget(parent)
    , m_quadrant(quadrant)
    , m_highlight(new AnimatedValue(0.0, this))
{
    // The widget is larger than the card by scaleRoom on each side, so a targeted card can grow
    // without being cut off at the widget's edge. Heights, padding, cellFrame and paintEvent all
    // have to count this margin.
    setMinimumHeight(minimumCellHeight + 2 * scaleRoom);
    setMaximumHeight(maximumCellHeight + 2 * scaleRoom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_highlight, &AnimatedValue::valueChanged, this, &QuadrantBoardCell::applyHighlight);

    auto *column = new QVBoxLayout(this);
    const int padding = 7 + scaleRoom;
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(5);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(5);
    m_symbol = new SymbolLabel(this);
    m_symbol->setSymbol(TaskQuadrants::systemName(quadrant));
    m_symbol->setSymbolSize(11, SymbolIcons::Weight::bold);
    m_symbol->setBoxSize(QSize(14, 14));
    header->addWidget(m_symbol, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(1);
    m_title = makeLabel(PanelFonts::system(11.5, QFont::Bold), 1, this);
    m_title->setText(TaskQuadrants::boardTitle(quadrant));
    m_subtitle = makeLabel(PanelFonts::system(9, QFont::Medium), 2, this);
    m_subtitle->setText(TaskQuadrants::boardSubtitle(quadrant));
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    header->addSpacing(2);
    m_count = new CapsuleLabel(this);
    m_count->setTextFont(PanelFonts::system(9, QFont::Bold));
    m_count->setPadding(QMargins(5, 2, 5, 2));
    header->addWidget(m_count, 0, Qt::AlignTop);
    column->addLayout(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // Clicks on the rows inside must leave the keyboard where it is.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(
        u"QScrollArea { background: transparent; }"
        "QScrollBar:vertical { width: 5px; background: transparent; margin: 0px 0px 0px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 110); border-radius: 2px; min-height: "
        "20px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"_s);
    m_rowsContent = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rowsContent);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(4);
    // Keeps a short list at the top. Rows are inserted by index in front of this stretch, so it
    // must stay the last item.
    m_rowsLayout->addStretch(1);
    // setWidget takes ownership of the content widget, which has no parent until then, and turns
    // its background fill on; switching the fill off therefore has to come after this line.
    m_scroll->setWidget(m_rowsContent);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &QuadrantBoardCell::makeMoreRowsNearTheEnd);
    // The range also changes without any scrolling, for example when the cell grows or rows are
    // added, and more rows may be needed then.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &QuadrantBoardCell::makeMoreRowsNearTheEnd);
    // The scroll area fills the widget it is given; the cell's own fill shows through instead.
    m_rowsContent->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    // Shares the place below the header with the scroll area; setValues shows exactly one of the
    // two.
    m_empty = new QWidget(this);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(4);
    empty->addStretch(1);
    m_emptySymbol = new SymbolLabel(m_empty);
    m_emptySymbol->setSymbolSize(11);
    m_emptySymbol->setBoxSize(QSize(14, 14));
    empty->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    m_emptyText = makeLabel(PanelFonts::caption2(), 1, m_empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptyText);
    empty->addStretch(1);
    column->addWidget(m_empty, 1);

    m_drop = makeLabel(PanelFonts::caption2(QFont::Bold), 1, this);
    m_drop->setText(u"ここに置く"_s);
    m_drop->setAlignment(Qt::AlignCenter);
    m_drop->setVisible(false);
    column->addWidget(m_drop);

    // Gives the cell its empty look before any data arrives. It must stay last, because setValues
    // touches the widgets created above.
    setValues({});
}

void QuadrantBoardCell::setActions(Actions actions)
{
    m_actions = std::move(actions);
    // Existing rows hold copies of the old callbacks, so each gets a new set bound to its own
    // task. Rows made later get theirs in setRows.
    for (DeferredTaskRow *row : std::as_const(m_order))
        row->setActions(rowActions(row->values().task));
}

// Binds the cell's callbacks to one task. The lambdas hold copies of both the callback and the
// task, so they depend neither on m_actions nor on the row staying as it is. A callback missing in
// the cell stays empty in the row.
DeferredTaskRow::Actions QuadrantBoardCell::rowActions(const TaskItem &task) const
{
    DeferredTaskRow::Actions actions;
    const Actions &cell = m_actions;
    if (cell.restore)
        actions.restore = [run = cell.restore, task] {
            run(task);
        };
    if (cell.setQuadrant)
        actions.setQuadrant = [run = cell.setQuadrant, task](TaskQuadrant quadrant) {
            run(task, quadrant);
        };
    if (cell.toggleDone)
        actions.toggleDone = [run = cell.toggleDone, task] {
            run(task);
        };
    if (cell.deleteTask)
        actions.deleteTask = [run = cell.deleteTask, task] {
            run(task);
        };
    return actions;
}

void QuadrantBoardCell::setValues(const Values &values)
{
    // Equal values would only repeat the row work. The flag lets the first call through even when
    // it equals the default values, as it does in the constructor.
    if (m_hasValues && values == m_values)
        return;
    const bool targetChanged = !m_hasValues || values.isTargeted != m_values.isTargeted;
    // Stored before the rows are built because makeMoreRowsNearTheEnd reads the list from m_values
    // when the scroll range changes.
    m_values = values;
    m_hasValues = true;

    setRows(values.rows);
    // Counts all tasks in the quadrant, including those whose row has not been made yet.
    const int count = static_cast<int>(values.rows.size());
    m_count->setText(QString::number(count));
    setAccessibleName(accessibleLabel(m_quadrant, count));

    const bool empty = values.rows.isEmpty();
    m_scroll->setVisible(!empty);
    m_empty->setVisible(empty);
    m_emptySymbol->setSymbol(values.isDragging ? u"arrow.down.doc"_s : u"leaf"_s);
    m_emptyText->setText(values.isDragging ? u"ここへドロップ"_s : u"タスクなし"_s);
    m_drop->setVisible(values.isTargeted);

    // Animates only on a change of target, so other refreshes during a drag do not start the
    // animation again.
    if (targetChanged)
        m_highlight->animateTo(values.isTargeted ? 1.0 : 0.0, PanelMotion::highlight());
    // Needed even when the highlight does not move: on the first call it goes from 0 to 0, yet the
    // labels still need their colours.
    applyHighlight();
}

void QuadrantBoardCell::makeMoreRowsNearTheEnd()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // Stops when each task has its row or more than one page is left below. With a maximum of 600
    // and a page of 200, scrolling to 400 brings the next batch. If the rows made so far fit
    // without scrolling, value and maximum are both 0 and the next batch follows at once.
    if (m_madeLimit >= m_values.rows.size() || bar->value() < bar->maximum() - bar->pageStep())
        return;
    // setValues does not lower the limit again, so a refresh keeps the rows already reached by
    // scrolling.
    m_madeLimit += rowsPerBatch;
    setRows(m_values.rows);
}

// Brings the row widgets in line with the first m_madeLimit entries of rows. Reusing a widget by
// task id keeps it alive when its task only moves or changes. The ids in rows must be unique,
// since the hash holds one widget for each id.
void QuadrantBoardCell::setRows(const QList<DeferredTaskRow::Values> &rows)
{
    QHash<QUuid, DeferredTaskRow *> kept;
    QList<DeferredTaskRow *> order;
    const qsizetype made = std::min(rows.size(), m_madeLimit);
    kept.reserve(made);
    order.reserve(made);
    for (qsizetype i = 0; i < made; ++i) {
        const DeferredTaskRow::Values &values = rows.at(i);
        // take also removes the entry, so what is left in m_rows after the loop are the rows no
        // longer wanted.
        DeferredTaskRow *row = m_rows.take(values.task.id);
        if (!row)
            row = new DeferredTaskRow(m_rowsContent);
        row->setValues(values);
        // Bound again on each refresh because the callbacks carry a copy of the task, which may
        // have changed.
        row->setActions(rowActions(values.task));
        kept.insert(values.task.id, row);
        order.append(row);
    }
    // A row whose task left the cell may be running the action that caused this refresh: it goes once
    // control is back in the event loop.
    for (DeferredTaskRow *gone : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    // An unchanged order leaves the layout alone. A removed row makes the lists differ too, so
    // m_order does not keep a pointer to a row about to be deleted.
    if (order != m_order) {
        // With the rows taken out first, only the stretch remains and index i is the right place
        // for each insertion.
        for (DeferredTaskRow *row : std::as_const(order))
            m_rowsLayout->removeWidget(row);
        for (qsizetype i = 0; i < order.size(); ++i) {
            m_rowsLayout->insertWidget(static_cast<int>(i), order.at(i));
            // A child added to a parent that is already visible stays hidden until it is shown.
            order.at(i)->show();
        }
        m_order = order;
    }
}

QString QuadrantBoardCell::accessibleLabel(TaskQuadrant quadrant, int taskCount)
{
    return TaskQuadrants::boardTitle(quadrant) + u"、"_s + TaskQuadrants::boardSubtitle(quadrant) + u"、"_s +
           QString::number(taskCount) + u"件"_s;
}

// Returns the card's frame at rest, without the scaleRoom margin and without the highlight's
// growth. A given space must be an ancestor of the cell, as mapTo requires; null gives the cell's
// own coordinates.
QRectF QuadrantBoardCell::cellFrame(const QWidget *space) const
{
    const QRect inner = rect().adjusted(scaleRoom, scaleRoom, -scaleRoom, -scaleRoom);
    const QPoint origin = space ? mapTo(space, inner.topLeft()) : inner.topLeft();
    return QRectF(origin, inner.size());
}

QColor QuadrantBoardCell::fillColor() const
{
    // Opacity runs from 0.08 at rest to 0.88 when targeted; the stroke below goes from 0.28 to
    // 0.95.
    return PanelTheme::withOpacity(QuadrantColors::tint(m_quadrant), 0.08 + 0.80 * m_highlight->value());
}

QColor QuadrantBoardCell::strokeColor() const
{
    return PanelTheme::withOpacity(QuadrantColors::tint(m_quadrant), 0.28 + 0.67 * m_highlight->value());
}

qreal QuadrantBoardCell::strokeWidth() const
{
    return 1.0 + m_highlight->value();
}

qreal QuadrantBoardCell::scale() const
{
    // At full highlight a card 300 wide gains 5.4, which is 2.7 on each side and has to fit into
    // scaleRoom.
    return 1.0 + 0.018 * m_highlight->value();
}

// Runs for each step of the animation. The foregrounds move towards white while the fill becomes
// nearly solid tint, so the text keeps its contrast.
void QuadrantBoardCell::applyHighlight()
{
    const qreal t = m_highlight->value();
    const QColor tint = QuadrantColors::tint(m_quadrant);
    const QColor foreground = PanelPainting::mix(tint, kWhite, t);
    m_symbol->setTint(foreground);
    m_title->setTextColor(PanelPainting::mix(PanelTheme::primary(), kWhite, t));
    m_subtitle->setTextColor(
        PanelPainting::mix(PanelTheme::secondary(), PanelTheme::withOpacity(kWhite, 0.86), t));
    m_count->setTextColor(foreground);
    m_count->setFill(
        PanelPainting::mix(PanelTheme::withOpacity(tint, 0.16), PanelTheme::withOpacity(kWhite, 0.16), t));
    const QColor empty = PanelPainting::mix(PanelTheme::withOpacity(tint, 0.65), kWhite, t);
    m_emptySymbol->setTint(empty);
    m_emptyText->setTextColor(empty);
    // The hint fades in with the highlight, but setValues hides it at once when the target leaves.
    m_drop->setTextColor(PanelTheme::withOpacity(kWhite, t));
    update();
}

void QuadrantBoardCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF frame = QRectF(rect()).adjusted(scaleRoom, scaleRoom, -scaleRoom, -scaleRoom);
    const qreal factor = scale();
    // Scales about the card's centre, so it grows evenly on all sides. Only the painted card
    // grows; the labels and rows are child widgets and keep their size.
    if (factor != 1.0) {
        painter.translate(frame.center());
        painter.scale(factor, factor);
        painter.translate(-frame.center());
    }
    PanelPainting::roundedRect(painter, frame, kCornerRadius, fillColor(), strokeColor(), strokeWidth());
}
