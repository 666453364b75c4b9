#pragma once

#include <QList>
#include <QString>

class FocusStore;

// One row of the tray item's menu as a plain value; the menu is rebuilt from these at every opening.
struct StatusMenuRow
{
    enum class Action {
        none,
        showPanel,
        newTodo,
        showAIChat,
        showSettings,
        hidePanel,
        toggleHardPin,
        toggleTodoList,
        ghostMode,
        exitGhost,
        startBreak,
        skipBreak,
        toggleTimer,
        stopTimer,
        quit,
    };

    bool isSeparator = false;
    // The text as shown, not yet escaped for a menu.
    QString title;
    bool enabled = false;
    Action action = Action::none;

    // The rows for the store's state at this moment, in menu order. `hotKeysNeedX11Window`: the global
    // keys reach the application only while an X11 window has the focus, which the shortcut row says.
    static QList<StatusMenuRow> rows(const FocusStore &store, bool hotKeysNeedX11Window = false);

    friend bool operator==(const StatusMenuRow &, const StatusMenuRow &) = default;
};
