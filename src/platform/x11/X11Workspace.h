#pragma once

#include "InstalledApplications.h"
#include "Workspace.h"
#include "X11Connection.h"

#include <QList>
#include <optional>
#include <xcb/xcb_ewmh.h>

// The active window and its application from the window manager's EWMH properties. A window's
// application is named by, in this order: _GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE, the desktop
// entry that matches its WM_CLASS, or the WM_CLASS class itself. With a desktop entry, the identifier is its
// desktop-file id ("org.example.App.desktop") and the name its Name in the user's language.
class X11Workspace final : public Workspace
{
    Q_OBJECT

public:
    explicit X11Workspace(const X11Connection &x11, QObject *parent = nullptr);
    ~X11Workspace() override;

    std::optional<RunningApplication> frontmostApplication() override;
    void hide(const RunningApplication &application) override;
    // Minimised is WM_STATE Iconic or _NET_WM_STATE_HIDDEN, as the window manager sets them.
    std::optional<bool> isHidden(const RunningApplication &application) override;

private:
    RunningApplication describe(xcb_window_t window);
    // The managed windows of `application`, ours never among them.
    QList<xcb_window_t> windowsOf(const RunningApplication &application);
    bool isMinimised(xcb_window_t window);
    bool isDesktopOrDock(xcb_window_t window);
    bool isOwnWindow(xcb_window_t window) const;
    bool isOnThisMachine(xcb_window_t window);
    void iconify(xcb_window_t window);

    X11Connection m_x11;
    xcb_ewmh_connection_t m_ewmh{};
    bool m_hasEwmh = false;
    InstalledApplications m_installed;
};
