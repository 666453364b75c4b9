#pragma once

#include "LogSink.h"

#include <QList>
#include <QString>

// Collects every log line while it exists; installed as the log's sink on construction and removed again on
// destruction.
class CapturingLogSink : public LogSink
{
public:
    struct Line
    {
        Level level;
        QString category;
        QString message;
    };

    CapturingLogSink();
    ~CapturingLogSink() override;

    void write(Level level, const QString &category, const QString &message) override;

    QList<Line> lines;
    // The messages of one category, in order.
    QList<QString> messages(const QString &category) const;
};
