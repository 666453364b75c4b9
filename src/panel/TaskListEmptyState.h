#pragma once

#include <QWidget>

class LineLimitedLabel;
class SymbolLabel;

// What the task list shows when no TODO is open: an empty tray, or a leaf when tasks wait in the later area.
class TaskListEmptyState : public QWidget
{
    Q_OBJECT

public:
    explicit TaskListEmptyState(QWidget *parent = nullptr);

    void setHasDeferredTasks(bool hasDeferred);

    QString symbol() const;
    QString title() const;
    QString hint() const;

private:
    SymbolLabel *m_symbol = nullptr;
    LineLimitedLabel *m_title = nullptr;
    LineLimitedLabel *m_hint = nullptr;
};
