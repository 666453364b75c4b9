#include "PanelLineEdit.h"

#include "TextFieldKeys.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

PanelLineEdit::PanelLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0px; }"));
    setTextMargins(0, 0, 0, 0);
}

void PanelLineEdit::setUndoHandlers(std::function<void()> undo, std::function<void()> redo)
{
    m_undo = std::move(undo);
    m_redo = std::move(redo);
}

bool PanelLineEdit::event(QEvent *event)
{
    // Claim the history keys before any application shortcut sees them, so that one press is one step.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (TextFieldKeys::historyKey(key) != TextFieldKeys::History::none ||
            (m_handlesEscape && key->key() == Qt::Key_Escape)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void PanelLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (TextFieldKeys::dispatchHistoryKey(event, m_undo, m_redo))
        return;

    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // An input method that forwards the key while composing is committing its text, not submitting.
        if (m_composing)
            return;
        if (TextFieldKeys::isControlReturn(event))
            Q_EMIT controlSubmitted();
        else if (TextFieldKeys::isReturn(event))
            Q_EMIT submitted();
        return;
    }

    if (event->key() == Qt::Key_Escape) {
        if (!m_handlesEscape) {
            // Left to the panel, which hides on Escape.
            event->ignore();
            return;
        }
        event->accept();
        Q_EMIT escapePressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PanelLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    m_composing = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
}

void PanelLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

void PanelLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Losing the focus ends any composition the input method had open.
    m_composing = false;
    Q_EMIT focusChanged(false);
}
