/*
 * Stacks a symbol, a title and a hint in the middle of the widget and swaps all three together
 * between two states. The constructor builds them once; after that setHasDeferredTasks() only
 * replaces the symbol and the words, and the getters read them back from the labels.
 */
#include "TaskListEmptyState.h"

#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelTheme.h"
#include "SymbolLabel.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

LineLimitedLabel *centredLabel(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new LineLimitedLabel(parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setTextFont(font);
    label->setTextColor(color);
    return label;
}

} // namespace

TaskListEmptyState::TaskListEmptyState(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(90);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // This stretch and the equal one after the hint share the spare height, which keeps the group
    // centred.
    column->addStretch(1);
    m_symbol = new SymbolLabel(this);
    m_symbol->setSymbolSize(22);
    m_symbol->setBoxSize(QSize(27, 27));
    m_symbol->setTint(PanelTheme::tertiary());
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_title = centredLabel(PanelFonts::caption(), PanelTheme::secondary(), this);
    column->addWidget(m_title);
    m_hint = centredLabel(PanelFonts::caption2(), PanelTheme::tertiary(), this);
    column->addWidget(m_hint);
    column->addStretch(1);
    // Comes last because it writes to all three labels; from here on the getters have text to
    // return.
    setHasDeferredTasks(false);
}

void TaskListEmptyState::setHasDeferredTasks(bool hasDeferred)
{
    m_symbol->setSymbol(hasDeferred ? u"leaf"_s : u"tray"_s);
    m_title->setText(hasDeferred ? u"今やるTODOはありません"_s : u"TODOはまだありません"_s);
    m_hint->setText(hasDeferred ? u"下の「あとでやる」からTODOへ戻せます"_s
                                : u"上の入力欄からTODOを追加できます"_s);
}

QString TaskListEmptyState::symbol() const
{
    return m_symbol->symbol();
}
QString TaskListEmptyState::title() const
{
    return m_title->text();
}
QString TaskListEmptyState::hint() const
{
    return m_hint->text();
}
