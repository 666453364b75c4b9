/*
 * Turns a quadrant's tint entry into a colour to draw with, asking the theme for green and
 * converting stored components otherwise.
 */
#include "QuadrantColors.h"

#include "PanelTheme.h"

namespace QuadrantColors {

QColor tint(TaskQuadrant quadrant)
{
    const QuadrantTint tint = TaskQuadrants::tint(quadrant);
    if (tint.isSystemGreen)
        return PanelTheme::green();
    return QColor::fromRgbF(static_cast<float>(tint.red), static_cast<float>(tint.green),
                            static_cast<float>(tint.blue));
}

} // namespace QuadrantColors
