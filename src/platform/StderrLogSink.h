#pragma once

#include "LogSink.h"

// The fallback sink when no system journal is reachable: one line per message on standard error.
class StderrLogSink final : public LogSink
{
public:
    void write(Level level, const QString &category, const QString &message) override;
};
