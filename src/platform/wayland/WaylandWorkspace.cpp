/*
 * Finds the frontmost application and hides applications by combining the compositor's toplevel
 * list with an optional XWayland workspace. Native windows get numbers from toplevelWindowBase
 * upwards, and that number later decides which of the two handles a request. An application is
 * taken to be all toplevels with the same appId, so hiding minimises each of them and isHidden
 * asks whether all are minimised. Once the toplevel list is disconnected, the frontmost
 * application comes from XWayland alone.
 */
#include "WaylandWorkspace.h"

#include "ForeignToplevelList.h"
#include "PlatformInfo.h"

#include <algorithm>

namespace {

// X11 window ids fit in 32 bits, so the two ranges cannot meet. Toplevel 5 becomes window
// 4294967301, and subtracting the base gives 5 again.
constexpr quint64 toplevelWindowBase = quint64(1) << 32;

bool isToplevel(const RunningApplication &application)
{
    return application.window >= toplevelWindowBase;
}

} // namespace

WaylandWorkspace::WaylandWorkspace(std::unique_ptr<ForeignToplevelList> toplevels, Workspace *xwayland,
                                   QObject *parent)
    : Workspace(parent)
    , m_toplevels(toplevels.release())
    , m_xwayland(xwayland)
{
    // The unique_ptr gave up its pointer above, so this parent link is now what deletes the list.
    // The XWayland workspace, which may be null, is taken over in the same way.
    m_toplevels->setParent(this);
    if (m_xwayland)
        m_xwayland->setParent(this);
}

WaylandWorkspace::~WaylandWorkspace() = default;

std::optional<RunningApplication> WaylandWorkspace::frontmostApplication()
{
    // A compositor that went away or withdrew the list leaves what XWayland alone can tell.
    if (!m_toplevels->isConnected())
        return m_xwayland ? m_xwayland->frontmostApplication() : std::nullopt;
    const QList<ForeignToplevel> toplevels = m_toplevels->toplevels();
    const auto active = std::find_if(toplevels.cbegin(), toplevels.cend(),
                                     [](const ForeignToplevel &toplevel) { return toplevel.activated; });
    // XWayland is not asked here: with the list connected, no activated toplevel means no
    // frontmost application.
    if (active == toplevels.cend())
        return std::nullopt;
    // XWayland may still name a window active after the focus went to a native one; the class tells.
    if (m_xwayland) {
        std::optional<RunningApplication> x11 = m_xwayland->frontmostApplication();
        // If the compositor says "org.kde.kate" is active while XWayland still reports "Gimp", the
        // X11 answer is passed over and the toplevel is described instead. An X11 window without a
        // class never matches.
        if (x11 && x11->windowClass == active->appId)
            return x11;
    }
    return describe(*active);
}

void WaylandWorkspace::hide(const RunningApplication &application)
{
    if (application.isCurrentApplication)
        return;
    if (!isToplevel(application)) {
        if (m_xwayland)
            m_xwayland->hide(application);
        return;
    }
    // toplevelsOf returns a copy, so the loop survives a setMinimized that loses the connection
    // and empties the list.
    for (const ForeignToplevel &toplevel : toplevelsOf(application)) {
        if (!toplevel.minimized)
            m_toplevels->setMinimized(toplevel.id);
    }
}

std::optional<bool> WaylandWorkspace::isHidden(const RunningApplication &application)
{
    if (application.isCurrentApplication)
        return false;
    if (!isToplevel(application))
        return m_xwayland ? m_xwayland->isHidden(application) : std::nullopt;
    // Without this check a lost connection would give an empty list, which the test below reports
    // as hidden.
    if (!m_toplevels->isConnected())
        return std::nullopt;
    const QList<ForeignToplevel> toplevels = toplevelsOf(application);
    // all_of is true for an empty list, so an application whose toplevels have all closed counts
    // as hidden.
    return std::all_of(toplevels.cbegin(), toplevels.cend(),
                       [](const ForeignToplevel &toplevel) { return toplevel.minimized; });
}

RunningApplication WaylandWorkspace::describe(const ForeignToplevel &toplevel)
{
    RunningApplication application;
    application.window = toplevelWindowBase + toplevel.id;
    // Without an appId only the window number is filled in. The window class stays unset, which
    // makes toplevelsOf fall back on that number.
    if (toplevel.appId.isEmpty())
        return application;
    application.windowClass = toplevel.appId;
    application.bundleIdentifier = toplevel.appId;
    // Qt on Wayland gives our windows the application id as their app_id; the protocol tells no process.
    application.isCurrentApplication = toplevel.appId == PlatformInfo::applicationId();
    const DesktopEntryIndex &entries = m_installed.refreshed();
    // The appId is tried as a desktop entry's id first, and as a window class only when that finds
    // nothing. The entry may still be empty when it reaches nameAfter.
    std::optional<DesktopEntry> entry = entries.findByDesktopId(toplevel.appId);
    if (!entry)
        entry = entries.findByWindowClass(toplevel.appId, toplevel.appId);
    InstalledApplications::nameAfter(application, entry);
    return application;
}

QList<ForeignToplevel> WaylandWorkspace::toplevelsOf(const RunningApplication &application) const
{
    QList<ForeignToplevel> found;
    // Meaningful only for windows from the base upwards; a smaller number would wrap around. Both
    // callers check isToplevel first.
    const quint64 own = application.window - toplevelWindowBase;
    for (const ForeignToplevel &toplevel : m_toplevels->toplevels()) {
        // With a window class, every toplevel of that appId matches, so two windows of one editor
        // are hidden together. Without one, only the toplevel the application was described from
        // matches.
        const bool same =
            application.windowClass ? toplevel.appId == *application.windowClass : toplevel.id == own;
        // Our own windows are left out whichever way they matched, so hide cannot minimise them.
        if (same && toplevel.appId != PlatformInfo::applicationId())
            found.append(toplevel);
    }
    return found;
}
