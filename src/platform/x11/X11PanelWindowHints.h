#pragma once

#include "PanelWindowHints.h"
#include "X11Connection.h"

// The panel's window hints on X11, through the EWMH properties on Qt's own connection: sticky on every
// desktop, skipped by task bars and pagers, and a compositing manager detected by the owner of
// _NET_WM_CM_S<n>.
class X11PanelWindowHints : public PanelWindowHints
{
public:
    explicit X11PanelWindowHints(const X11Connection &x11);

    void applyPanelHints(quintptr windowId) override;
    void applyAllDesktopsHint(quintptr windowId) override;
    void raiseWithoutFocus(quintptr windowId) override;
    bool hasCompositingManager() const override;

private:
    void apply(quintptr windowId, bool panel);
    QByteArray compositingSelection() const;

    X11Connection m_x11;
};
