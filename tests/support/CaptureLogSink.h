#pragma once

#include "LogSink.h"

#include <QList>
#include <QStringList>

// Keeps every line written to it; installs itself as the process's log sink while it lives.
class CaptureLogSink final : public LogSink {
public:
    struct Line {
        Level level;
        QString category;
        QString message;
    };

    CaptureLogSink();
    ~CaptureLogSink() override;
    CaptureLogSink(const CaptureLogSink &) = delete;
    CaptureLogSink &operator=(const CaptureLogSink &) = delete;

    void write(Level level, const QString &category, const QString &message) override;

    QList<Line> lines;
    // "category level: message" per line, for compact comparisons.
    QStringList texts() const;
};
