/*
 * Builds submenus that offer the quadrants and report the chosen one through the caller's
 * callback.
 */
#include "QuadrantMenus.h"

#include "PanelTheme.h"
#include "QuadrantColors.h"
#include "SymbolIcons.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace QuadrantMenus {

QMenu *addDeferMenu(QMenu *menu, std::function<void(TaskQuadrant)> choose)
{
    return addQuadrantMenu(menu, u"あとでやるに移動"_s, u"leaf.fill"_s, std::move(choose));
}

QMenu *addQuadrantMenu(QMenu *menu, const QString &title, const QString &systemName,
                       std::function<void(TaskQuadrant)> choose, std::optional<TaskQuadrant> current)
{
    QMenu *submenu = menu->addMenu(SymbolIcons::icon(systemName, PanelTheme::secondary()), title);
    for (TaskQuadrant quadrant : TaskQuadrants::allCases()) {
        // Without `current` the optional is empty and equals no quadrant, so no entry is marked or
        // disabled.
        const bool isCurrent = current == quadrant;
        const QString symbol = isCurrent ? u"checkmark.circle.fill"_s : TaskQuadrants::systemName(quadrant);
        QAction *entry = submenu->addAction(SymbolIcons::icon(symbol, QuadrantColors::tint(quadrant)),
                                            TaskQuadrants::menuLabel(quadrant));
        entry->setEnabled(!isCurrent);
        // Each entry holds its own copy of `choose`, which must contain a function when the entry
        // is triggered. The submenu as context ends the connection with it.
        QObject::connect(entry, &QAction::triggered, submenu, [choose, quadrant] { choose(quadrant); });
    }
    return submenu;
}

} // namespace QuadrantMenus
