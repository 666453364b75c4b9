#pragma once

#include <QLineEdit>
#include <functional>

// The panel's one-line text field, drawn plain (no frame, no background). Return and Ctrl+Return are
// reported as signals instead of QLineEdit's own handling, and never while an input method is composing: the
// Return that commits a Japanese preedit only commits it. Undo and redo keys go to the handlers given (the
// store's history), not to the field's own text history. Escape is passed on unless the owner asks for it.
class PanelLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit PanelLineEdit(QWidget *parent = nullptr);

    void setUndoHandlers(std::function<void()> undo, std::function<void()> redo);
    // When set, Escape emits escapePressed() and goes no further (the panel does not hide).
    void setHandlesEscape(bool handles) { m_handlesEscape = handles; }

    bool isComposing() const { return m_composing; }

Q_SIGNALS:
    void submitted();
    void controlSubmitted();
    void escapePressed();
    void focusChanged(bool focused);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void()> m_undo;
    std::function<void()> m_redo;
    bool m_handlesEscape = false;
    bool m_composing = false;
};
