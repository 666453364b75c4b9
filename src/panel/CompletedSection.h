#pragma once

#include "CompletedRow.h"
#include "TaskList.h"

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
//
// A long-used list has thousands of completed tasks: the section is as tall as all their rows, but makes
// rows only for the band of it that the task list shows (setShownBand()), as the list does for its own.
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

    // The band of the section, in its own coordinates, within which rows exist; the task list sets it to
    // what it shows and a margin around that.
    void setShownBand(int top, int bottom);
    // The rows made now, in list order.
    QList<CompletedRow *> rows() const;
    ContentButton *expandButton() const { return m_expand; }
    LineLimitedLabel *headerLabel() const { return m_header; }
    SymbolButton *chevron() const { return m_chevron; }
    TextButton *clearButton() const { return m_clear; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CompletedRow::Actions rowActions(const TaskItem &task) const;
    void placeRows();
    static int pitch();

    Values m_values;
    bool m_hasValues = false;
    Actions m_actions;
    ContentButton *m_expand = nullptr;
    SymbolButton *m_chevron = nullptr;
    LineLimitedLabel *m_header = nullptr;
    TextButton *m_clear = nullptr;
    QVBoxLayout *m_layout = nullptr;
    // Holds the rows, as tall as all of them; the rows are placed in it by hand.
    QWidget *m_rowsArea = nullptr;
    int m_bandTop = 0;
    int m_bandBottom = 0;
    QHash<QUuid, CompletedRow *> m_rows;
};
