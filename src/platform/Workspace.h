#pragma once

#include "RunningApplication.h"

#include <QObject>
#include <optional>

// The desktop's running applications as far as the focus guard needs them.
class Workspace : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The application of the active window; none when no window is active or the desktop or a dock/panel
    // has the focus.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // Minimises every window of the application (never one of ours). Fire and forget: the window manager
    // may refuse, and the application may come straight back.
    virtual void hide(const RunningApplication &application) = 0;
    // Whether the application is off the screen: each of its windows minimised or gone. Window managers
    // that do not minimise (tiling ones) leave the windows where they are, so a caller asks a moment after
    // hide(). None when this workspace cannot tell.
    virtual std::optional<bool> isHidden(const RunningApplication &application)
    {
        Q_UNUSED(application);
        return std::nullopt;
    }
};
