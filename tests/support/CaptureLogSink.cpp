/*
 * Collects log messages in memory while an instance exists, by making itself the sink of DebugLog,
 * and turns them into text for comparison.
 */
#include "CaptureLogSink.h"

#include "DebugLog.h"

using namespace Qt::StringLiterals;

CaptureLogSink::CaptureLogSink() {
    DebugLog::setSink(this);
}

CaptureLogSink::~CaptureLogSink() {
    // Leaves DebugLog without a sink; one set before this object is not put back.
    DebugLog::setSink(nullptr);
}

void CaptureLogSink::write(Level level, const QString &category, const QString &message) {
    lines.append({level, category, message});
}

QStringList CaptureLogSink::texts() const {
    QStringList result;
    for (const Line &line : lines) {
        const QString level = line.level == Level::error   ? u"error"_s
                              : line.level == Level::debug ? u"debug"_s
                                                           : u"info"_s;
        // For example, category "app" at info level with message "ready" gives "app info: ready".
        result.append(line.category + u' ' + level + u": "_s + line.message);
    }
    return result;
}
