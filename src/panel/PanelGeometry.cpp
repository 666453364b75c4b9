/*
 * Works out one frame from the current one and returns it with the compact left edge, which the
 * caller must pass back in on the next call.
 */
#include "PanelGeometry.h"

#include <algorithm>

namespace PanelGeometry {

Resize resize(const QRect &frame, const std::optional<QRect> &available, bool isListHidden,
              bool isQuadrantBoardPresented, std::optional<int> compactOriginX)
{
    int x = frame.x();
    if (isQuadrantBoardPresented) {
        if (!compactOriginX)
            compactOriginX = frame.x();
    } else if (compactOriginX) {
        x = *compactOriginX;
        compactOriginX.reset();
    }

    const int width = isQuadrantBoardPresented ? boardWidth : compactWidth;
    // In an area from x 0 with width 1000, a board at 500 moves to 1000 - 716 = 284; if the area
    // is narrower than the panel, the outer max keeps the left edge inside.
    if (available)
        x = std::max(available->x(), std::min(x, available->x() + available->width() - width));
    const int height = isListHidden && !isQuadrantBoardPresented ? nowOnlyHeight : fullHeight;
    return {QRect(x, frame.y(), width, height), compactOriginX};
}

} // namespace PanelGeometry
