#pragma once

#include "CapturingLogSink.h"

#include <QStringList>

// Each captured line as "category level: message", for comparing a whole log at once.
inline QStringList logTexts(const CapturingLogSink &sink)
{
    QStringList texts;
    for (const CapturingLogSink::Line &line : sink.lines) {
        const char *level = line.level == LogSink::Level::error   ? "error"
                            : line.level == LogSink::Level::debug ? "debug"
                                                                  : "info";
        texts.append(line.category + u' ' + QLatin1StringView(level) + QLatin1StringView(": ") +
                     line.message);
    }
    return texts;
}
