#pragma once

#include "ForeignToplevel.h"
#include "InstalledApplications.h"
#include "Workspace.h"

#include <QList>
#include <QPointer>
#include <memory>

class ForeignToplevelList;

// The running applications of a Wayland session whose compositor offers wlr-foreign-toplevel-management
// (sway, Hyprland, labwc, Wayfire). What is in front is the compositor's activated toplevel. The compositor
// reports XWayland's windows as toplevels too, under their X11 class as the app_id: when the activated one
// is XWayland's active window by that class, the X11 workspace describes and hides it as in an X11
// session, since it knows the window's process, our own windows and the application ids X11 clients set.
// Any other activated toplevel is a Wayland-native window. Its app_id names the application through the
// desktop entries ("org.gnome.Foo" or "foot" as a desktop-file id, else as a StartupWMClass); hiding asks
// the compositor to minimise every toplevel with that app_id, and their minimized state says whether it
// did. A compositor that ignores the request (sway does not minimise) leaves them unminimised, which the
// focus guard reports once.
//
// A native toplevel's RunningApplication::window is its list number plus 2^32, above every X11 window id,
// which is how hide() and isHidden() tell the two kinds apart.
class WaylandWorkspace final : public Workspace
{
    Q_OBJECT

public:
    // `xwayland` may be null (a session without XWayland). Takes both as children.
    WaylandWorkspace(std::unique_ptr<ForeignToplevelList> toplevels, Workspace *xwayland,
                     QObject *parent = nullptr);
    ~WaylandWorkspace() override;

    std::optional<RunningApplication> frontmostApplication() override;
    void hide(const RunningApplication &application) override;
    std::optional<bool> isHidden(const RunningApplication &application) override;

private:
    RunningApplication describe(const ForeignToplevel &toplevel);
    // The native toplevels of `application`: every one with its app_id, or only its own window without one.
    QList<ForeignToplevel> toplevelsOf(const RunningApplication &application) const;

    ForeignToplevelList *m_toplevels = nullptr;
    QPointer<Workspace> m_xwayland;
    InstalledApplications m_installed;
};
