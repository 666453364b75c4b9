#pragma once

#include <QRect>
#include <QSize>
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

// The frame holds the content with a transparent side this wide on its left and its right. Those sides show
// nothing and let clicks through, so the X window is the content alone: a compositor that draws its shadow
// under a window's whole rectangle would shade them as two dark bands otherwise.
inline constexpr int transparentSide = 12;

// The X window for a frame, and the frame a window stands for; both keep the content where it is on screen.
constexpr QRect windowForFrame(const QRect &frame)
{
    return frame.adjusted(transparentSide, 0, -transparentSide, 0);
}
constexpr QRect frameForWindow(const QRect &window)
{
    return window.adjusted(-transparentSide, 0, transparentSide, 0);
}

// The window's limits for the user's resizing: the frame's, less the transparent sides.
inline constexpr QSize windowMinimumSize(minimumWidth - 2 * transparentSide, minimumHeight);
inline constexpr QSize windowMaximumSize(maximumSide - 2 * transparentSide, maximumSide);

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
