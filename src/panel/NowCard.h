#pragma once

#include "RoundedCard.h"
#include "TaskItem.h"

#include <functional>
#include <optional>

class AnimatedValue;
class LineLimitedLabel;
class QMenu;
class SymbolButton;
class TextButton;

// The NOW card: the NOW task's title with its complete button and a delete button that fades in while the
// pointer is over the card, or, without a NOW task, a prompt that sends the user to the composer.
class NowCard : public RoundedCard
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> complete;
        std::function<void()> deleteTask;
        std::function<void()> requestInput;
        std::function<void(const TaskItem &)> addSubtask;
        std::function<void(const TaskItem &, TaskQuadrant)> deferTask;
    };

    explicit NowCard(QWidget *parent = nullptr);

    void setActions(Actions actions);
    void setTask(const std::optional<TaskItem> &task);

    // The context menu for the task shown now; null when it would have no entries.
    QMenu *buildContextMenu(QWidget *parent);

    SymbolButton *completeButton() const { return m_complete; }
    SymbolButton *deleteButton() const { return m_delete; }
    LineLimitedLabel *titleLabel() const { return m_title; }
    TextButton *promptButton() const { return m_prompt; }
    // Whether a click on the delete button's place reaches it now.
    bool isDeleteClickable() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void updateDeleteButton();

    Actions m_actions;
    std::optional<TaskItem> m_task;
    SymbolButton *m_complete = nullptr;
    LineLimitedLabel *m_label = nullptr;
    LineLimitedLabel *m_title = nullptr;
    TextButton *m_prompt = nullptr;
    SymbolButton *m_delete = nullptr;
    AnimatedValue *m_deleteOpacity = nullptr;
};
