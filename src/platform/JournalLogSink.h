#pragma once

#include "LogSink.h"

#include <QByteArray>

// Writes each line to the systemd journal under the application id, with the category in its own field
// (KESTRANE_CATEGORY) and the level as the syslog priority, so `journalctl SYSLOG_IDENTIFIER=...` and a
// category match both select it.
class JournalLogSink final : public LogSink
{
public:
    JournalLogSink();

    void write(Level level, const QString &category, const QString &message) override;

    // Whether a journal listens on the datagram socket at this path.
    static bool isReachable(const QString &socketPath = defaultSocketPath());
    static QString defaultSocketPath();

private:
    QByteArray m_identifier;
};
