#include "JournalLogSink.h"

#include "PlatformInfo.h"

#include <QFile>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int priorityOf(LogSink::Level level)
{
    switch (level) {
    case LogSink::Level::error:
        return LOG_ERR;
    case LogSink::Level::debug:
        return LOG_DEBUG;
    case LogSink::Level::info:
        break;
    }
    return LOG_INFO;
}

} // namespace

JournalLogSink::JournalLogSink()
    : m_identifier(PlatformInfo::applicationId().toUtf8())
{}

void JournalLogSink::write(Level level, const QString &category, const QString &message)
{
    const QByteArray text = message.toUtf8();
    const QByteArray categoryText = category.toUtf8();
    // Every value goes through "%s": a message is data and never a format of its own.
    sd_journal_send("MESSAGE=%s", text.constData(), "PRIORITY=%d", priorityOf(level), "SYSLOG_IDENTIFIER=%s",
                    m_identifier.constData(), "KESTRANE_CATEGORY=%s", categoryText.constData(), nullptr);
}

QString JournalLogSink::defaultSocketPath()
{
    return u"/run/systemd/journal/socket"_s;
}

bool JournalLogSink::isReachable(const QString &socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A datagram connect succeeds only when someone has bound the path, so a stale socket file of a stopped
    // journal counts as unreachable.
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}
