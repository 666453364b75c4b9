#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (what a desktop sends at logout) and SIGINT (Ctrl+C in a terminal) as a request to quit, delivered
// on the thread of the event loop, so the application leaves through its ordinary quit path: the tray item
// unregisters, the desktop portal's session is closed and every object is destroyed in order. The handler
// only writes the signal's number into a pipe; everything else happens in the event loop. A second signal of
// the same kind, while that quit path runs, ends the process at once as the default action does.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // One per process; a second instance installs nothing.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // `signalNumber` is SIGTERM or SIGINT.
    void quitRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
