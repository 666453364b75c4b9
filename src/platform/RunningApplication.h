#pragma once

#include <QString>
#include <optional>

// The application behind a window, as the focus guard sees it. On Linux the bundle identifier is the
// desktop-file id (or the window's class when no desktop entry matches) and the localized name is the
// desktop entry's Name in the user's language.
struct RunningApplication
{
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    // 0 when the window does not tell.
    qint64 processIdentifier = 0;
    // This process: the window is one of ours or belongs to our pid on this machine.
    bool isCurrentApplication = false;
    // The window it was found by (the active window), for the window system's own use.
    quint64 window = 0;
    // That window's class as the window system names it: the WM_CLASS class on X11, the app_id on Wayland.
    // A Wayland compositor reports an XWayland window under its X11 class, which pairs the two views of it.
    std::optional<QString> windowClass = std::nullopt;

    friend bool operator==(const RunningApplication &, const RunningApplication &) = default;
};
