#include "InboxWatcher.h"

#include "DebugLog.h"
#include "PlatformInfo.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

InboxWatcher::InboxWatcher(QString directory, QObject *parent)
    : QObject(parent)
    , m_directory(std::move(directory))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMilliseconds);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (m_onChange)
            m_onChange();
    });
}

InboxWatcher::~InboxWatcher()
{
    // The notifier goes before the descriptor it listens on.
    delete m_notifier;
    if (m_inotifyFd >= 0)
        ::close(m_inotifyFd);
}

QString InboxWatcher::inboxDirectory()
{
    return PlatformInfo::dataDirectory() + u"/inbox"_s;
}

void InboxWatcher::setOnChange(std::function<void()> handler)
{
    m_onChange = std::move(handler);
}

bool InboxWatcher::start()
{
    if (isWatching())
        return true;
    // A failure here shows up as the failure to watch below.
    QDir().mkpath(m_directory);

    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Entries created, deleted, moved in or out, files written (in one go or in steps), and the folder itself
    // moved or deleted. IN_ONLYDIR makes a regular file in the folder's place fail here.
    constexpr uint32_t events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (fd < 0 || ::inotify_add_watch(fd, QFile::encodeName(m_directory).constData(), events) < 0) {
        if (fd >= 0)
            ::close(fd);
        DebugLog::store().error(u"inbox watcher: cannot open "_s + m_directory);
        return false;
    }
    m_inotifyFd = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InboxWatcher::readEvents);
    DebugLog::store().info(u"inbox watcher started: "_s + m_directory);
    return true;
}

void InboxWatcher::readEvents()
{
    // Which entry changed does not matter: every event leads to a rescan of the whole folder. Drain the queue
    // so the notifier does not fire again for events already seen.
    alignas(struct inotify_event) char buffer[16 * 1024];
    bool any = false;
    for (;;) {
        const ssize_t length = ::read(m_inotifyFd, buffer, sizeof buffer);
        if (length > 0) {
            any = true;
            continue;
        }
        if (length < 0 && errno == EINTR)
            continue;
        break;
    }
    if (any)
        scheduleChange();
}

void InboxWatcher::scheduleChange()
{
    m_debounce.start();
}
