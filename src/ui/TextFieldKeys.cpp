/*
 * Classifies key events as undo, redo or Return and can run the matching history action.
 * dispatchHistoryKey() relies on historyKey() for the decision and leaves events of other keys
 * untouched.
 */
#include "TextFieldKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace TextFieldKeys {

History historyKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo))
        return History::undo;
    if (event->matches(QKeySequence::Redo))
        return History::redo;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The exact comparison leaves out combinations such as Ctrl+Alt+Y.
    if (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier)
        return History::redo;
    return History::none;
}

bool dispatchHistoryKey(QKeyEvent *event, const std::function<void()> &undo,
                        const std::function<void()> &redo)
{
    const History history = historyKey(event);
    if (history == History::none)
        return false;
    const std::function<void()> &action = history == History::undo ? undo : redo;
    // Calling an empty std::function would throw. The event is accepted even without an action, so
    // the key still counts as handled.
    if (action)
        action();
    event->accept();
    return true;
}

bool isReturn(const QKeyEvent *event)
{
    // The keypad's Enter carries KeypadModifier, which would otherwise fail the comparison with
    // NoModifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

bool isControlReturn(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           modifiers == Qt::ControlModifier;
}

} // namespace TextFieldKeys
