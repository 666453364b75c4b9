/*
 * Shows a deferred task as a green card and offers the same operations through buttons and a
 * context menu, with the change of quadrant found only in the menu. setValues() fills the labels
 * and setActions() supplies the callbacks. Clicks and menu choices read m_actions when they
 * happen, so the callbacks can be replaced without reconnecting anything. The row does not alter
 * its task; it shows a new state once the owner sends new values.
 */
#include "DeferredTaskRow.h"

#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelTheme.h"
#include "QuadrantMenus.h"
#include "RowIconButton.h"
#include "SymbolButton.h"
#include "SymbolIcons.h"
#include "SymbolLabel.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DeferredTaskRow::DeferredTaskRow(QWidget *parent)
    : RoundedCard(parent)
{
    const QColor green = PanelTheme::green();
    setCornerRadius(8);
    setFill(PanelTheme::withOpacity(green, 0.07));
    setHoverFill(PanelTheme::withOpacity(green, 0.12));
    setStroke(PanelTheme::withOpacity(green, 0.16));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(7);

    m_complete = new SymbolButton(this);
    m_complete->setSymbol(u"circle"_s);
    m_complete->setSymbolSize(13);
    m_complete->setTint(green);
    m_complete->setBoxSize(QSize(18, 18));
    m_complete->setHelp(u"完了にする"_s);
    row->addWidget(m_complete, 0, Qt::AlignVCenter);

    // Decoration only: the cell's own label already names the quadrant.
    m_mark = new SymbolLabel(this);
    m_mark->setSymbolSize(10, SymbolIcons::Weight::semibold);
    m_mark->setTint(PanelTheme::withOpacity(green, 0.8));
    m_mark->setBoxSize(QSize(14, 14));
    row->addWidget(m_mark, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(1);
    column->setContentsMargins(0, 0, 0, 0);
    m_title = new LineLimitedLabel(this);
    m_title->setMaximumLines(2);
    m_title->setTextFont(PanelFonts::system(12.5, QFont::Medium));
    m_title->setTextColor(PanelTheme::primary());
    column->addWidget(m_title);
    m_subtasks = new LineLimitedLabel(this);
    m_subtasks->setMaximumLines(2);
    m_subtasks->setTextFont(PanelFonts::system(9));
    m_subtasks->setTextColor(PanelTheme::withOpacity(green, 0.7));
    // Stays hidden until setValues() has a line to show, so a task without subtasks does not give
    // up height for it.
    m_subtasks->setVisible(false);
    column->addWidget(m_subtasks);
    row->addLayout(column, 1);

    m_restore = new RowIconButton(u"arrow.uturn.backward"_s, u"TODOに戻す"_s, green, this);
    m_delete = new RowIconButton(u"trash"_s, u"削除（元に戻せます）"_s, PanelTheme::secondary(), this);
    row->addWidget(m_restore, 0, Qt::AlignVCenter);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    // The row starts without the pointer over it; from then on hoveredChanged switches both
    // buttons together.
    showHoverButtons(false);

    connect(m_complete, &QAbstractButton::clicked, this, [this] { run(m_actions.toggleDone); });
    connect(m_restore, &QAbstractButton::clicked, this, [this] { run(m_actions.restore); });
    connect(m_delete, &QAbstractButton::clicked, this, [this] { run(m_actions.deleteTask); });
    connect(this, &RoundedCard::hoveredChanged, this, &DeferredTaskRow::showHoverButtons);
}

// A count of 2 gives "サブタスク 2件も一緒に保留中". Zero or less gives an empty string, which setValues()
// takes as the sign to hide the label.
QString DeferredTaskRow::subtaskLine(int childCount)
{
    if (childCount < 1)
        return {};
    return u"サブタスク "_s + QString::number(childCount) + u"件も一緒に保留中"_s;
}

void DeferredTaskRow::setValues(const Values &values)
{
    // Equal values skip the update, except on the first call, when the labels have not been filled
    // yet even if the values match the defaults.
    if (m_hasValues && values == m_values)
        return;
    m_values = values;
    m_hasValues = true;
    m_mark->setSymbol(TaskQuadrants::systemName(values.task.quadrant));
    m_title->setText(values.task.title);
    const QString line = subtaskLine(values.childCount);
    m_subtasks->setText(line);
    m_subtasks->setVisible(!line.isEmpty());
}

void DeferredTaskRow::setActions(Actions actions)
{
    m_actions = std::move(actions);
}

// The parameter refers to a member of m_actions, which setActions() overwrites, hence the local
// copy. An empty function fails the condition and is skipped.
void DeferredTaskRow::run(const std::function<void()> &action) const
{
    // The action may refresh the section, which hands this row new callbacks: the copy keeps the running
    // one alive until it returns.
    if (const std::function<void()> running = action)
        running();
}

void DeferredTaskRow::showHoverButtons(bool shown)
{
    m_restore->setVisible(shown);
    m_delete->setVisible(shown);
}

// Builds a fresh menu on each call, so the current quadrant handed to the submenu is the one at
// that moment. The entries capture this row while their connections are tied to the menu, so the
// menu must not outlive the row; making the row its parent ensures that.
QMenu *DeferredTaskRow::buildContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const QColor tint = PanelTheme::secondary();
    connect(menu->addAction(SymbolIcons::icon(u"arrow.uturn.backward"_s, tint), u"TODOに戻す"_s),
            &QAction::triggered, menu, [this] { run(m_actions.restore); });
    QuadrantMenus::addQuadrantMenu(
        menu, u"4象限を変更"_s, u"square.grid.2x2"_s,
        [this](TaskQuadrant quadrant) {
            // The action takes an argument and so cannot go through run(), but it is copied before
            // the call for the same reason.
            if (const auto move = m_actions.setQuadrant)
                move(quadrant);
        },
        m_values.task.quadrant);
    connect(menu->addAction(SymbolIcons::icon(u"checkmark.circle"_s, tint), u"完了にする"_s),
            &QAction::triggered, menu, [this] { run(m_actions.toggleDone); });
    menu->addSeparator();
    connect(menu->addAction(SymbolIcons::icon(u"trash"_s, PanelTheme::red()), u"削除"_s), &QAction::triggered,
            menu, [this] { run(m_actions.deleteTask); });
    return menu;
}

void DeferredTaskRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = buildContextMenu(this);
    // popup() returns at once, so the menu cannot be deleted here; it deletes itself on closing.
    // Without this, each right click would leave another menu behind as a child of the row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    // Accepting the event keeps it from going on to the parent widget.
    event->accept();
}
