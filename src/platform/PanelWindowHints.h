#pragma once

#include <QtGlobal>

// What the window system offers the floating panel beyond Qt's window flags: presence on every virtual
// desktop, exclusion from task bars, pagers and window cycling, and whether a compositing manager runs (which
// decides between a translucent window and an opaque one with a rounded mask). The panel works without it.
class PanelWindowHints
{
public:
    virtual ~PanelWindowHints() = default;

    // `windowId` is the native id of a created window, mapped or not; safe to call again after each show.
    virtual void applyPanelHints(quintptr windowId) = 0;
    // Only the presence on every virtual desktop, for the application's other floating windows, which stay
    // in task bars and window cycling.
    virtual void applyAllDesktopsHint(quintptr windowId) = 0;
    // Asks the window manager to put the window on top of the others of its layer, without the focus (as a
    // pager does); managers that take no such requests from clients leave it where it is.
    virtual void raiseWithoutFocus(quintptr windowId) = 0;
    virtual bool hasCompositingManager() const = 0;
};
