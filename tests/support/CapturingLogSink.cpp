/*
 * Makes the object DebugLog's sink from construction to destruction and keeps what write()
 * receives in one list, from which messages() picks the texts of an exactly matching category.
 */
#include "CapturingLogSink.h"

#include "DebugLog.h"

CapturingLogSink::CapturingLogSink()
{
    DebugLog::setSink(this);
}

CapturingLogSink::~CapturingLogSink()
{
    DebugLog::setSink(nullptr);
}

void CapturingLogSink::write(Level level, const QString &category, const QString &message)
{
    lines.append({level, category, message});
}

QList<QString> CapturingLogSink::messages(const QString &category) const
{
    QList<QString> result;
    for (const Line &line : lines) {
        if (line.category == category)
            result.append(line.message);
    }
    return result;
}
