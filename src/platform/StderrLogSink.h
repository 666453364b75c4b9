#pragma once

#include "LogSink.h"

#include <QByteArray>

// The fallback sink when no system journal is reachable: one line per message on standard error, with the
// message's control characters escaped.
class StderrLogSink final : public LogSink
{
public:
    void write(Level level, const QString &category, const QString &message) override;

    // The bytes written for one message, line break included.
    static QByteArray line(Level level, const QString &category, const QString &message);
};
