#pragma once

#include <functional>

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
// For a history key: runs `undo` or `redo` (either may be empty), accepts the event and returns true.
bool dispatchHistoryKey(QKeyEvent *event, const std::function<void()> &undo,
                        const std::function<void()> &redo);
bool isReturn(const QKeyEvent *event);
bool isControlReturn(const QKeyEvent *event);

} // namespace TextFieldKeys
