#pragma once

#include <QString>

// Where log lines go. The message is always data: it never passes through a format string.
class LogSink
{
public:
    enum class Level {
        info,
        error,
        debug,
    };

    virtual ~LogSink() = default;
    virtual void write(Level level, const QString &category, const QString &message) = 0;
};
