#pragma once

#include <QWidget>
#include <functional>

class LineLimitedLabel;
class TextButton;

// The line under the task list: the store's transient message and, while a deletion can be taken back,
// "元に戻す". Shows nothing when there is neither.
class StatusLine : public QWidget
{
    Q_OBJECT

public:
    explicit StatusLine(QWidget *parent = nullptr);

    void setUndoAction(std::function<void()> undo);
    void setValues(const QString &sortStatus, bool hasPendingUndo);

    // What the line shows now; empty when hidden.
    QString shownText() const;
    LineLimitedLabel *textLabel() const { return m_text; }
    TextButton *undoButton() const { return m_undo; }

private:
    LineLimitedLabel *m_text = nullptr;
    TextButton *m_undo = nullptr;
    std::function<void()> m_undoAction;
};
