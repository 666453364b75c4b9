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
};
