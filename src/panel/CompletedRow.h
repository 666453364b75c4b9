#pragma once

#include "RoundedCard.h"
#include "TaskItem.h"

#include <functional>

class LineLimitedLabel;
class SymbolButton;

// One completed top-level task: reopen it, or, while the pointer is over the row, delete it.
class CompletedRow : public RoundedCard
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> restore;
        std::function<void()> deleteTask;
    };

    explicit CompletedRow(QWidget *parent = nullptr);

    // Every completed row is this tall: its title keeps to one line.
    static int rowHeight();

    void setTask(const TaskItem &task);
    void setActions(Actions actions);
    const TaskItem &task() const { return m_task; }

    SymbolButton *reopenButton() const { return m_reopen; }
    LineLimitedLabel *titleLabel() const { return m_title; }
    SymbolButton *deleteButton() const { return m_delete; }

private:
    TaskItem m_task;
    Actions m_actions;
    SymbolButton *m_reopen = nullptr;
    LineLimitedLabel *m_title = nullptr;
    SymbolButton *m_delete = nullptr;
};
