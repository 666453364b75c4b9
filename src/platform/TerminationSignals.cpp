/*
 * Carries SIGTERM and SIGINT from a signal handler into the event loop: onTerminationSignal()
 * writes one byte, the notifier wakes readPipe(), and that emits quitRequested() for each byte.
 * The pipe's ends are file-wide because a plain C handler reaches no object. This sets the order
 * of work: the pipe exists before the handlers are installed, and the handlers are gone before it
 * is closed.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Written by the handler, read by the notifier; -1 while no instance is installed.
std::atomic<int> writeEnd{-1};
int readEnd = -1;

constexpr int kSignals[] = {SIGTERM, SIGINT};

extern "C" void onTerminationSignal(int signalNumber)
{
    // The signal may land between another call's failure and its check of errno, which write()
    // could overwrite.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    if (const int fd = writeEnd.load(); fd >= 0) [[maybe_unused]]
        const ssize_t written = ::write(fd, &number, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (writeEnd.load() >= 0)
        return;
    int fds[2];
    // Non-blocking, so a full pipe cannot hang the handler and an empty one ends the loop in
    // readPipe(). On failure m_notifier stays null and no handler is installed.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = fds[0];
    writeEnd.store(fds[1]);
    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action
    {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // A blocking call interrupted by the signal goes on; the handler runs once, then the default returns.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // An instance that installed nothing must leave the other one's handlers and pipe alone.
    if (!m_notifier)
        return;
    struct sigaction action
    {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
    delete m_notifier;
    ::close(writeEnd.exchange(-1));
    ::close(readEnd);
    readEnd = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char numbers[16];
    for (;;) {
        const ssize_t length = ::read(readEnd, numbers, sizeof numbers);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return;
        for (ssize_t i = 0; i < length; ++i)
            Q_EMIT quitRequested(numbers[i]);
    }
}
