#pragma once

#include "Workspace.h"

class LogSink;

// Where the window system does not tell which window is active: there is never a frontmost application,
// so the focus guard finds nothing to block. The first instance of the process says so in the log.
class NullWorkspace final : public Workspace
{
    Q_OBJECT

public:
    explicit NullWorkspace(LogSink &log, QObject *parent = nullptr);

    std::optional<RunningApplication> frontmostApplication() override { return std::nullopt; }
    void hide(const RunningApplication &) override {}
};
