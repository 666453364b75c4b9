#pragma once

#include <QWidget>

// The column that holds the task rows. It draws the short pieces of the subtask connectors that reach
// into the gaps between rows, so the connector of consecutive subtasks reads as one line.
class TaskRowsColumn : public QWidget
{
    Q_OBJECT

public:
    explicit TaskRowsColumn(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
