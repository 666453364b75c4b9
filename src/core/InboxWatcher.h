#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QSocketNotifier;

// Watches the inbox folder for entries added, removed, renamed or rewritten, and for the folder itself being
// moved or removed, and reports each burst of such changes once, 200 ms after its last event. There is no
// stop: once started, the watch lasts as long as the watcher.
class InboxWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDebounceMilliseconds = 200;

    explicit InboxWatcher(QString directory = inboxDirectory(), QObject *parent = nullptr);
    ~InboxWatcher() override;

    // $XDG_DATA_HOME/Kestrane/inbox, worked out afresh at each call.
    static QString inboxDirectory();

    const QString &directory() const { return m_directory; }

    // Called after a burst of changes; set before start().
    void setOnChange(std::function<void()> handler);

    // Creates the folder when it is missing and starts watching it. When the folder cannot be watched (a
    // regular file in its place, no inotify) the failure is logged and false returned: the inbox is then
    // read only at start-up for this run. A second call does nothing.
    bool start();
    bool isWatching() const { return m_notifier != nullptr; }

private:
    void readEvents();
    void scheduleChange();

    QString m_directory;
    std::function<void()> m_onChange;
    int m_inotifyFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_debounce;
};
