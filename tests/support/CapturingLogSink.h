#pragma once

#include "DebugLog.h"
#include "LogSink.h"

#include <QStringList>

// Takes the place of the log while it exists and keeps every line as "<level> <category>: <message>".
class CapturingLogSink final : public LogSink {
public:
    CapturingLogSink() { DebugLog::setSink(this); }
    ~CapturingLogSink() override { DebugLog::setSink(nullptr); }
    CapturingLogSink(const CapturingLogSink &) = delete;
    CapturingLogSink &operator=(const CapturingLogSink &) = delete;

    void write(Level level, const QString &category, const QString &message) override {
        const char *name = level == Level::error ? "error " : level == Level::debug ? "debug " : "info ";
        lines.append(QString::fromLatin1(name) + category + QStringLiteral(": ") + message);
    }

    QStringList lines;
};
