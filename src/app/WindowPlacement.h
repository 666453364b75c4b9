#pragma once

#include <QRect>
#include <QSize>
#include <optional>

// Where the settings and AI chat windows open: centred on the screen, unless that would put them under the
// floating panel, which stays above them and would hide their middle. Then they open beside the panel, on
// the side with room for them.
namespace WindowPlacement {

// The space left between the panel and a window placed beside it; it also keeps the window manager's
// frame (border and shadow) clear of the panel.
inline constexpr int gap = 16;
// What a window manager's title bar usually adds above the client area; the real height is known only
// once the window is mapped.
inline constexpr int titleBar = 32;

// The client rectangle for a window of `size` on a screen whose usable part is `available`. `avoid` is
// what the panel shows while it is shown: its window, without the transparent sides of its frame. `titleBar`
// is the height the window manager adds above the client area, kept on the screen and clear of the panel too.
QRect place(const QSize &size, const QRect &available, const std::optional<QRect> &avoid, int titleBar = 0);

} // namespace WindowPlacement
