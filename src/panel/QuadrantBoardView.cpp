/*
 * Builds the board's widget tree once, in the constructor, and after that only pushes state into
 * it. A caller turns a task list into sections with the static filter and hands them over in
 * Values; setValues passes each section to its quadrant's cell and refreshes the total and the
 * release hint. User input travels the other way, through callbacks that setActions keeps here for
 * the close button and copies into the cells. Drop frames are asked of the cells on each request,
 * so they follow the current layout.
 */
#include "QuadrantBoardView.h"

#include "CapsuleLabel.h"
#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelPainting.h"
#include "PanelTheme.h"
#include "SymbolButton.h"
#include "SymbolLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The board is the trailing column of the panel's rounded content.
constexpr qreal kTrailingCornerRadius = 18.0;
constexpr int kAxisWidth = 31;
constexpr int kUrgencyAxisIndent = 33;
// The gap to be seen between two cell outlines; the layout's own spacing is smaller, because the
// cells carry scale room.
constexpr int kGridSpacing = 7;

QLabel *axisLabel(const QString &text, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(PanelFonts::system(9, QFont::DemiBold));
    label->setAlignment(Qt::AlignCenter);
    // palette() gives a copy to edit, so the colour shows only after setPalette.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

// Reads row by row: the first two entries are the top row, the last two the bottom one. The
// constructor places cells by index, so a change of order here moves them on screen.
QList<TaskQuadrant> QuadrantBoardView::matrixOrder()
{
    return {TaskQuadrant::urgentImportant, TaskQuadrant::importantNotUrgent, TaskQuadrant::urgentNotImportant,
            TaskQuadrant::notUrgentNotImportant};
}

QList<QuadrantBoardView::Section> QuadrantBoardView::sections(const TaskList &tasks)
{
    // Counted in one pass before the sections are built, so each row finds its number by id. Every
    // task with a parent counts, done or not; a task without subtasks gets 0 from value().
    QHash<QUuid, int> childCounts;
    for (const TaskItem &task : tasks) {
        if (task.parentID)
            ++childCounts[*task.parentID];
    }
    QList<Section> result;
    for (const TaskQuadrant quadrant : matrixOrder()) {
        Section section;
        section.quadrant = quadrant;
        // The whole list is scanned again for each quadrant, which keeps the list's order inside
        // every section.
        for (const TaskItem &task : tasks) {
            // Subtasks travel with their parent's row and never appear on their own.
            if (task.isTopLevel() && !task.isDone && task.isDeferred && task.quadrant == quadrant)
                section.rows.append({task, childCounts.value(task.id)});
        }
        // Appended even when no task matched, so the result has one section per quadrant.
        result.append(section);
    }
    return result;
}

QuadrantBoardView::QuadrantBoardView(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(u"あとでやるの4象限。上ほど重要、左ほど緊急"_s);
    const QColor green = PanelTheme::green();
    const QColor secondary = PanelTheme::secondary();

    // The cells keep room for their targeted scale around their frames; the margins and spacings around the
    // grid give that room back, so the visible gaps are the board's own.
    constexpr int room = QuadrantBoardCell::scaleRoom;
    auto *column = new QVBoxLayout(this);
    // The side margin is 12 - 2 = 10; with the 2 pixels each cell keeps free, its outline stands
    // 12 from the edge.
    column->setContentsMargins(12 - room, 20, 12 - room, 12 - room);
    column->setSpacing(0);

    auto *title = new QHBoxLayout;
    // The title row has no scale room of its own, so it adds the 2 pixels as a margin and lines up
    // with the cell outlines at 12.
    title->setContentsMargins(room, 0, room, 0);
    title->setSpacing(7);
    auto *symbol = new SymbolLabel(this);
    symbol->setSymbol(u"square.grid.2x2.fill"_s);
    symbol->setSymbolSize(13);
    symbol->setTint(green);
    title->addWidget(symbol, 0, Qt::AlignVCenter);
    auto *name = new QLabel(u"あとでやる"_s, this);
    name->setTextFormat(Qt::PlainText);
    name->setFont(PanelFonts::headline());
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, PanelTheme::primary());
    name->setPalette(palette);
    title->addWidget(name, 0, Qt::AlignVCenter);
    m_count = new CapsuleLabel(this);
    m_count->setTextFont(PanelFonts::caption(QFont::Bold));
    m_count->setTextColor(green);
    m_count->setFill(PanelTheme::withOpacity(green, 0.12));
    m_count->setPadding(QMargins(7, 2, 7, 2));
    title->addWidget(m_count, 0, Qt::AlignVCenter);
    // Pushes the hint and the close button to the trailing edge.
    title->addStretch(1);
    m_releaseHint = new LineLimitedLabel(this);
    m_releaseHint->setTextFont(PanelFonts::caption2(QFont::DemiBold));
    m_releaseHint->setTextColor(green);
    m_releaseHint->setText(u"象限で離す"_s);
    // Held at its own width, so the row neither squeezes nor stretches it.
    m_releaseHint->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_releaseHint->setVisible(false);
    title->addWidget(m_releaseHint, 0, Qt::AlignVCenter);
    m_close = new SymbolButton(this);
    m_close->setSymbol(u"chevron.right"_s);
    m_close->setSymbolSize(12);
    m_close->setTint(secondary);
    m_close->setBoxSize(QSize(22, 22));
    m_close->setHelp(u"4象限を閉じる"_s);
    title->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(title);
    column->addSpacing(8);
    // The callback is looked up at the click, so setActions may come later or more than once
    // without a new connection, and a click before it does nothing.
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_closeAction)
            m_closeAction();
    });

    // The urgency axis stands over the grid, not over the importance axis beside it.
    auto *urgency = new QHBoxLayout;
    urgency->setContentsMargins(room + kUrgencyAxisIndent, 0, room, 0);
    urgency->setSpacing(6);
    urgency->addWidget(axisLabel(u"← 緊急度 高"_s, secondary, this));
    urgency->addStretch(1);
    urgency->addWidget(axisLabel(u"左ほど急ぐ"_s, green, this));
    urgency->addStretch(1);
    urgency->addWidget(axisLabel(u"緊急度 低 →"_s, secondary, this));
    column->addLayout(urgency);
    // 8 - 2 = 6 here plus the 2 pixels free above the cell outline give a visible gap of 8.
    column->addSpacing(8 - room);

    auto *gridRow = new QHBoxLayout;
    // Only the axis needs the leading margin; on the trailing side the cells bring their own room.
    gridRow->setContentsMargins(room, 0, 0, 0);
    gridRow->setSpacing(6 - room);
    auto *importance = new QWidget(this);
    importance->setFixedWidth(kAxisWidth);
    auto *axis = new QVBoxLayout(importance);
    axis->setContentsMargins(0, 0, 0, 0);
    axis->setSpacing(4);
    axis->addWidget(axisLabel(u"↑\n重要度\n高"_s, secondary, importance));
    axis->addStretch(1);
    axis->addSpacing(8);
    axis->addWidget(axisLabel(u"重要度\n低\n↓"_s, secondary, importance));
    gridRow->addWidget(importance);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    // Two neighbours each keep 2 pixels free on their shared side, so a spacing of 7 - 4 = 3 shows
    // as 7.
    grid->setHorizontalSpacing(kGridSpacing - 2 * room);
    grid->setVerticalSpacing(kGridSpacing - 2 * room);
    const QList<TaskQuadrant> order = matrixOrder();
    for (qsizetype i = 0; i < order.size(); ++i) {
        auto *cell = new QuadrantBoardCell(order.at(i), this);
        m_cells.insert(order.at(i), cell);
        // Index 2, urgentNotImportant, lands in row 1, column 0: below urgentImportant, on the
        // urgent side.
        grid->addWidget(cell, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    // Equal stretch shares the spare width evenly between the two columns, whatever the rows
    // contain.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    gridRow->addLayout(grid, 1);
    column->addLayout(gridRow, 1);

    // An empty section per quadrant gives the cells and the total a defined state before the first
    // real values arrive.
    Values initial;
    for (const TaskQuadrant quadrant : order)
        initial.sections.append({quadrant, {}});
    setValues(initial);
}

// Sections should cover all quadrants: a cell whose quadrant is missing from the list is not
// touched and keeps its former rows, while the total counts only the rows passed in.
void QuadrantBoardView::setValues(const Values &values)
{
    // The flag lets the first call through even if its values equal the defaults; after that an
    // equal set costs only the comparison.
    if (m_hasValues && values == m_values)
        return;
    m_values = values;
    m_hasValues = true;
    int total = 0;
    for (const Section &section : values.sections) {
        total += static_cast<int>(section.rows.size());
        if (QuadrantBoardCell *cell = m_cells.value(section.quadrant)) {
            QuadrantBoardCell::Values cellValues;
            cellValues.rows = section.rows;
            // An empty optional equals no quadrant, so without a target every cell passed here
            // loses its highlight.
            cellValues.isTargeted = values.targetedQuadrant == section.quadrant;
            cellValues.isDragging = values.isDragging;
            cell->setValues(cellValues);
        }
    }
    m_count->setText(QString::number(total));
    m_releaseHint->setVisible(values.isDragging);
}

void QuadrantBoardView::setActions(Actions actions)
{
    // Closing concerns the board alone; the other callbacks go to the cells, each getting its own
    // copy.
    m_closeAction = actions.close;
    QuadrantBoardCell::Actions cellActions;
    cellActions.restore = actions.restore;
    cellActions.setQuadrant = actions.setQuadrant;
    cellActions.toggleDone = actions.toggleDone;
    cellActions.deleteTask = actions.deleteTask;
    for (QuadrantBoardCell *cell : std::as_const(m_cells))
        cell->setActions(cellActions);
}

QHash<TaskQuadrant, QRectF> QuadrantBoardView::cellFrames(const QWidget *space) const
{
    QHash<TaskQuadrant, QRectF> frames;
    // With a space, the board must count as visible within it, unless the board is that space
    // itself; without one, only the board's own hidden state matters. Returning no frames keeps a
    // hidden board from being hit by its last layout.
    if (space ? !isVisibleTo(space) && space != this : isHidden())
        return frames;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        frames.insert(it.key(), it.value()->cellFrame(space));
    return frames;
}

void QuadrantBoardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The leading pixel is the panel's divider between the main pane and the board.
    const QRectF bounds = QRectF(rect()).adjusted(1, 0, 0, 0);
    const qreal r = kTrailingCornerRadius;
    QPainterPath path;
    // Runs clockwise with square leading corners and rounded trailing ones.
    path.moveTo(bounds.topLeft());
    path.lineTo(bounds.right() - r, bounds.top());
    // Starts at twelve o'clock and sweeps 90 degrees clockwise to three o'clock, where the next
    // straight line begins.
    path.arcTo(QRectF(bounds.right() - 2 * r, bounds.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(bounds.right(), bounds.bottom() - r);
    path.arcTo(QRectF(bounds.right() - 2 * r, bounds.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(bounds.bottomLeft());
    path.closeSubpath();
    painter.fillPath(path, PanelTheme::regularMaterial());
}
