/*
 * Builds a one-line card for a finished task: a reopen button, a struck-through title and a delete
 * button that appears on hover. The owner fills it through setTask() and setActions(). A click
 * looks up the callback current at that moment, so the connections made once in the constructor
 * also serve later tasks, and an unset callback makes the click do nothing.
 */
#include "CompletedRow.h"

#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelTheme.h"
#include "SymbolButton.h"

#include <QHBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QMargins kPadding{8, 5, 8, 5};
constexpr QSize kReopenBox{16, 16};
constexpr QSize kDeleteBox{14, 16};

QFont titleFont()
{
    return PanelFonts::system(12);
}

} // namespace

int CompletedRow::rowHeight()
{
    // The tallest of the two button boxes and one title line decides, plus 10 for the padding. A
    // line height of 16.4 rounds up to 17 and gives 27; one of 15 loses to the 16-high boxes and
    // gives 26. The sum is made on the first call and kept.
    static const int height = std::max({kReopenBox.height(), kDeleteBox.height(),
                                        static_cast<int>(std::ceil(PanelFonts::lineHeight(titleFont())))}) +
                              kPadding.top() + kPadding.bottom();
    return height;
}

CompletedRow::CompletedRow(QWidget *parent)
    : RoundedCard(parent)
{
    setCornerRadius(7);
    setFill(PanelTheme::withOpacity(PanelTheme::primary(), 0.03));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding);
    row->setSpacing(7);

    m_reopen = new SymbolButton(this);
    m_reopen->setSymbol(u"checkmark.circle.fill"_s);
    m_reopen->setSymbolSize(13);
    m_reopen->setTint(PanelTheme::withOpacity(PanelTheme::green(), 0.8));
    m_reopen->setBoxSize(kReopenBox);
    m_reopen->setHelp(u"未完了に戻す"_s);
    row->addWidget(m_reopen, 0, Qt::AlignVCenter);

    m_title = new LineLimitedLabel(this);
    m_title->setMaximumLines(1);
    m_title->setTextFont(titleFont());
    m_title->setTextColor(PanelTheme::secondary());
    m_title->setStrikeOut(true);
    row->addWidget(m_title, 1);

    m_delete = new SymbolButton(this);
    m_delete->setSymbol(u"trash"_s);
    m_delete->setSymbolSize(10);
    m_delete->setTint(PanelTheme::tertiary());
    m_delete->setBoxSize(kDeleteBox);
    m_delete->setHelp(u"削除（元に戻せます）"_s);
    m_delete->setVisible(false);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);

    // Each action refreshes the section, which hands this row new callbacks: the copy keeps the running
    // one alive until it returns.
    connect(m_reopen, &QAbstractButton::clicked, this, [this] {
        if (const auto restore = m_actions.restore)
            restore();
    });
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (const auto remove = m_actions.deleteTask)
            remove();
    });
    connect(this, &RoundedCard::hoveredChanged, m_delete, &QWidget::setVisible);
}

// Leaves the callbacks alone, so a caller whose callbacks hold the task must renew them as well.
void CompletedRow::setTask(const TaskItem &task)
{
    m_task = task;
    m_title->setText(task.title);
}

void CompletedRow::setActions(Actions actions)
{
    m_actions = std::move(actions);
}
