#pragma once

class QKeyEvent;

// The keys the panel's text fields route to the store instead of their own text history.
namespace TextFieldKeys {

enum class History {
    none,
    undo,
    redo,
};

// Ctrl+Z is undo; Ctrl+Y and the platform's redo key (Ctrl+Shift+Z) are redo.
History historyKey(const QKeyEvent *event);
bool isReturn(const QKeyEvent *event);
bool isControlReturn(const QKeyEvent *event);

} // namespace TextFieldKeys
