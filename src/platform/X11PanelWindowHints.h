#pragma once

#include "PanelWindowHints.h"

// The panel's window hints on X11, through the EWMH properties on Qt's own connection: sticky on every
// desktop, skipped by task bars and pagers, and a compositing manager detected by the owner of
// _NET_WM_CM_S<n>. Does nothing when the application does not run on X11.
class X11PanelWindowHints : public PanelWindowHints {
public:
    void applyPanelHints(quintptr windowId) override;
    bool hasCompositingManager() const override;
};
