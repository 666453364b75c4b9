/*
 * Shows the current task with complete and delete buttons, or a prompt button when there is none,
 * and offers a context menu for a top-level task. setTask() swaps between the two states; clicks
 * and menu entries run callbacks from m_actions, and m_task stays as it is until setTask() is
 * called again. The delete button also depends on hover: updateDeleteButton() combines the
 * animated opacity with the immediate hover state.
 */
#include "NowCard.h"

#include "AnimatedValue.h"
#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelTheme.h"
#include "QuadrantMenus.h"
#include "SymbolButton.h"
#include "TextButton.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NowCard::NowCard(QWidget *parent)
    : RoundedCard(parent)
    , m_deleteOpacity(new AnimatedValue(0.0, this))
{
    setCornerRadius(12);
    setFill(PanelTheme::withOpacity(PanelTheme::accent(), 0.12));
    setStroke(PanelTheme::withOpacity(PanelTheme::accent(), 0.22));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);

    m_complete = new SymbolButton(this);
    m_complete->setSymbol(u"checkmark.circle"_s);
    m_complete->setSymbolSize(22);
    m_complete->setTint(PanelTheme::accent());
    m_complete->setBoxSize(QSize(27, 27));
    m_complete->setHitCircle(true);
    m_complete->setHelp(u"完了して次のタスクへ"_s);
    row->addWidget(m_complete, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_label = new LineLimitedLabel(this);
    m_label->setText(u"NOW"_s);
    m_label->setTextFont(PanelFonts::tracked(PanelFonts::system(9, QFont::ExtraBold), 0.8));
    m_label->setTextColor(PanelTheme::accent());
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_label);

    m_title = new LineLimitedLabel(this);
    m_title->setMaximumLines(2);
    m_title->setTextFont(PanelFonts::system(14, QFont::DemiBold));
    m_title->setTextColor(PanelTheme::primary());
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The card, not the title, reacts to the pointer.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_title);

    m_prompt = new TextButton(u"＋ タスクを追加してここにピン留め"_s, this);
    m_prompt->setTextFont(PanelFonts::system(13, QFont::Medium));
    m_prompt->setTextColor(PanelTheme::secondary());
    m_prompt->setHelp(u"入力欄にフォーカスします"_s);
    column->addWidget(m_prompt, 0, Qt::AlignLeft);
    row->addLayout(column, 1);

    m_delete = new SymbolButton(this);
    m_delete->setSymbol(u"trash"_s);
    m_delete->setSymbolSize(11);
    m_delete->setTint(PanelTheme::tertiary());
    m_delete->setBoxSize(QSize(16, 18));
    m_delete->setHelp(u"NOWのタスクを削除して次へ"_s);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);

    connect(m_complete, &QAbstractButton::clicked, this, [this] {
        if (m_actions.complete)
            m_actions.complete();
    });
    // Making the button transparent to the mouse does not stop a click from the keyboard or from
    // code, so hover is tested again here.
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (isHovered() && m_actions.deleteTask)
            m_actions.deleteTask();
    });
    connect(m_prompt, &QAbstractButton::clicked, this, [this] {
        if (m_actions.requestInput)
            m_actions.requestInput();
    });
    // Mouse access switches with the hover change itself, while the opacity follows over the
    // animation, whose value changes call updateDeleteButton() again.
    connect(this, &RoundedCard::hoveredChanged, this, [this](bool hovered) {
        m_deleteOpacity->animateTo(hovered ? 1.0 : 0.0, PanelMotion::hover());
        updateDeleteButton();
    });
    connect(m_deleteOpacity, &AnimatedValue::valueChanged, this, [this] { updateDeleteButton(); });
    setTask(std::nullopt);
}

void NowCard::setActions(Actions actions)
{
    m_actions = std::move(actions);
}

void NowCard::setTask(const std::optional<TaskItem> &task)
{
    m_task = task;
    const bool hasTask = task.has_value();
    m_complete->setVisible(hasTask);
    m_delete->setVisible(hasTask);
    m_title->setVisible(hasTask);
    m_prompt->setVisible(!hasTask);
    // Without a task the title is hidden and keeps its old text; the next task overwrites it.
    if (hasTask)
        m_title->setText(task->title);
    updateDeleteButton();
}

// The task test stands for the button's visibility, which setTask() ties to having a task; the
// hover test matches the mouse attribute set in updateDeleteButton().
bool NowCard::isDeleteClickable() const
{
    return m_task.has_value() && isHovered();
}

void NowCard::updateDeleteButton()
{
    // Opacity and mouse access can differ: just after the pointer leaves, the opacity is still on
    // its way from 1.0 to 0.0, yet the button no longer takes the mouse.
    m_delete->setContentOpacity(m_deleteOpacity->value());
    // Invisible is also untouchable: a click where the button sits falls through to the card.
    m_delete->setAttribute(Qt::WA_TransparentForMouseEvents, !isHovered());
}

QMenu *NowCard::buildContextMenu(QWidget *parent)
{
    // A subtask, like no task at all, gives null, so callers must test the result.
    if (!m_task || !m_task->isTopLevel())
        return nullptr;
    // The entries capture this copy because m_task may change while the menu is open; they act on
    // the task it was opened for.
    const TaskItem task = *m_task;
    auto *menu = new QMenu(parent);
    QAction *addSubtask = menu->addAction(u"サブタスクを追加"_s);
    connect(addSubtask, &QAction::triggered, menu, [this, task] {
        if (m_actions.addSubtask)
            m_actions.addSubtask(task);
    });
    QuadrantMenus::addDeferMenu(menu, [this, task](TaskQuadrant quadrant) {
        if (m_actions.deferTask)
            m_actions.deferTask(task, quadrant);
    });
    return menu;
}

void NowCard::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = buildContextMenu(this);
    if (!menu)
        return;
    // popup() returns at once with the menu still open, so the menu is left to delete itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}
