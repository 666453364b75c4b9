#pragma once

#include <QPlainTextEdit>
#include <functional>

// A plain multi-line text field that is one line high while its text fits on one line and grows to a
// limit, past which it scrolls. Return does not break the line (Shift+Return or Alt+Return does); undo and
// redo keys go to the handlers given, as in PanelLineEdit; Escape is passed on.
class GrowingTextField : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit GrowingTextField(QWidget *parent = nullptr);

    void setMaximumVisibleLines(int lines);
    void setUndoHandlers(std::function<void()> undo, std::function<void()> redo);
    // Replaces the text only when it differs, so an echo of the field's own edit keeps the cursor.
    void setTextIfChanged(const QString &text);
    int visualLineCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateHeight();
    int heightForLines(int lines) const;

    int m_maxLines = 2;
    std::function<void()> m_undo;
    std::function<void()> m_redo;
    bool m_composing = false;
};
