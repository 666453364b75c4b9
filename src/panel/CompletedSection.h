#pragma once

#include "CompletedRow.h"
#include "TaskItem.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>
#include <functional>

class ContentButton;
class LineLimitedLabel;
class QVBoxLayout;
class SymbolButton;
class TextButton;

// The last block of the task list: the completed top-level tasks behind a header with their count, a
// switch that shows or hides them and a button that clears every done task. Hidden while none is done.
class CompletedSection : public QWidget
{
    Q_OBJECT

public:
    struct Values
    {
        TaskList tasks;
        bool isExpanded = false;

        friend bool operator==(const Values &, const Values &) = default;
    };

    struct Actions
    {
        std::function<void()> toggleExpanded;
        std::function<void()> clearCompleted;
        std::function<void(const TaskItem &)> restore;
        std::function<void(const TaskItem &)> deleteTask;
    };

    explicit CompletedSection(QWidget *parent = nullptr);

    void setValues(const Values &values);
    void setActions(Actions actions);
    const Values &values() const { return m_values; }

    // "完了済み 2".
    static QString headerText(int count);

    QList<CompletedRow *> rows() const { return m_order; }
    ContentButton *expandButton() const { return m_expand; }
    LineLimitedLabel *headerLabel() const { return m_header; }
    SymbolButton *chevron() const { return m_chevron; }
    TextButton *clearButton() const { return m_clear; }

private:
    CompletedRow::Actions rowActions(const TaskItem &task) const;

    Values m_values;
    bool m_hasValues = false;
    Actions m_actions;
    ContentButton *m_expand = nullptr;
    SymbolButton *m_chevron = nullptr;
    LineLimitedLabel *m_header = nullptr;
    TextButton *m_clear = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QHash<QUuid, CompletedRow *> m_rows;
    QList<CompletedRow *> m_order;
};
