#pragma once

#include <QRect>
#include <optional>

// The panel's sizes and the resize rule, as pure values so the rule can be checked without a window. Frames
// are in Qt's top-down screen coordinates; the rule keeps the top edge.
namespace PanelGeometry {

inline constexpr int compactWidth = 344;
inline constexpr int boardWidth = 716;
inline constexpr int fullHeight = 500;
inline constexpr int nowOnlyHeight = 268;
inline constexpr int minimumWidth = 344;
inline constexpr int minimumHeight = 250;
inline constexpr int maximumSide = 760;

struct Resize
{
    QRect frame;
    // The left edge of the compact panel, remembered while the board is shown.
    std::optional<int> compactOriginX;

    friend bool operator==(const Resize &, const Resize &) = default;
};

// The frame for the list and board flags: wide while the board is presented (growing to the right and pushed
// left only as far as the available area requires), NOW-only height while the list is hidden without the
// board, back to the remembered left edge when the board goes. Without an available area nothing is clamped.
Resize resize(const QRect &frame, const std::optional<QRect> &available, bool isListHidden,
              bool isQuadrantBoardPresented, std::optional<int> compactOriginX);

} // namespace PanelGeometry
