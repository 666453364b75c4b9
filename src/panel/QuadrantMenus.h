#pragma once

#include "TaskQuadrant.h"

#include <functional>
#include <optional>

class QMenu;
class QString;

// The quadrant submenus of the panel's context menus: one entry per quadrant, "第N象限 · <title>" with the
// quadrant's symbol.
namespace QuadrantMenus {

// "あとでやるに移動" with "leaf.fill": every entry offered, none marked.
QMenu *addDeferMenu(QMenu *menu, std::function<void(TaskQuadrant)> choose);

// A submenu titled `title` with `systemName`. When `current` is given, its entry carries
// "checkmark.circle.fill" and is disabled.
QMenu *addQuadrantMenu(QMenu *menu, const QString &title, const QString &systemName,
                       std::function<void(TaskQuadrant)> choose, std::optional<TaskQuadrant> current = {});

} // namespace QuadrantMenus
