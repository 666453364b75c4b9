#pragma once

#include "RoundedCard.h"
#include "TaskItem.h"

#include <functional>

class LineLimitedLabel;
class QMenu;
class RowIconButton;
class SymbolButton;
class SymbolLabel;

// One deferred top-level task in a cell of the quadrant board: complete it, bring it back to the list, move
// it to another quadrant or delete it. A deferred family is one row; its subtasks are only counted.
class DeferredTaskRow : public RoundedCard
{
    Q_OBJECT

public:
    struct Values
    {
        TaskItem task;
        int childCount = 0;

        friend bool operator==(const Values &, const Values &) = default;
    };

    struct Actions
    {
        std::function<void()> restore;
        std::function<void(TaskQuadrant)> setQuadrant;
        std::function<void()> toggleDone;
        std::function<void()> deleteTask;
    };

    explicit DeferredTaskRow(QWidget *parent = nullptr);

    void setValues(const Values &values);
    void setActions(Actions actions);
    const Values &values() const { return m_values; }

    // "サブタスク N件も一緒に保留中", or empty when the task has no subtasks.
    static QString subtaskLine(int childCount);

    // The caller owns the menu.
    QMenu *buildContextMenu(QWidget *parent);

    SymbolButton *completeButton() const { return m_complete; }
    SymbolLabel *quadrantMark() const { return m_mark; }
    LineLimitedLabel *titleLabel() const { return m_title; }
    LineLimitedLabel *subtaskLabel() const { return m_subtasks; }
    RowIconButton *restoreButton() const { return m_restore; }
    RowIconButton *deleteButton() const { return m_delete; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void run(const std::function<void()> &action) const;
    void showHoverButtons(bool shown);

    Values m_values;
    bool m_hasValues = false;
    Actions m_actions;

    SymbolButton *m_complete = nullptr;
    SymbolLabel *m_mark = nullptr;
    LineLimitedLabel *m_title = nullptr;
    LineLimitedLabel *m_subtasks = nullptr;
    RowIconButton *m_restore = nullptr;
    RowIconButton *m_delete = nullptr;
};
