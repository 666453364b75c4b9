#pragma once

#include <functional>

class QMenu;

// The application's keyboard commands as one main menu: an untitled application submenu and "編集". There is
// no menu bar of our own on Linux, so install() attaches the entries to every top-level window of the
// application; their shortcuts then work wherever the application has the focus.
namespace AppMenu {

// Builds a new main menu (owned by the caller) and stores the actions in MenuActions::shared(), replacing
// what it held. Earlier menus keep working and call the newest actions.
QMenu *make(std::function<void()> showPanel, std::function<void()> showSettings,
            std::function<void()> showAIChat, std::function<void()> hidePanel, std::function<void()> undo,
            std::function<void()> redo, std::function<bool()> canUndo, std::function<bool()> canRedo,
            std::function<void()> quit);

// Attaches the menu's entries to every top-level window that exists or is shown later, for as long as the
// menu lives.
void install(QMenu *menu);

} // namespace AppMenu
