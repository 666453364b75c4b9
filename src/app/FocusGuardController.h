#pragma once

#include "BlockedApp.h"
#include "RunningApplication.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class FocusStore;
class Notifier;
class QTimer;
class SoundPlayer;
class Workspace;

// Keeps the user away from distracting applications. While the store's isFocusGuardEnabled is on it looks
// at the frontmost application every 0.8 seconds. A blocked application that comes to the front is warned
// about first (a status text, the sound "Tink", the panel called forward); if the same application is
// still in front 2.5 seconds later it is hidden (the sound "Funk", a status text, the panel, a
// notification), and hidden again every 2.5 seconds for as long as it keeps coming back. Where the desktop
// can tell, the hiding is announced only once the windows really left the screen; under a window manager
// that does not minimise, the guard says once per application that it could not hide it.
class FocusGuardController : public QObject
{
    Q_OBJECT

public:
    // Milliseconds on a monotonic clock: a change of the wall clock must not shorten or stretch the grace.
    using MonotonicClock = std::function<qint64()>;

    static constexpr int pollIntervalMilliseconds = 800;
    // Between the warning and hiding, and between two hidings.
    static constexpr double graceInterval = 2.5;
    // How long the window manager is given to minimise before the guard looks.
    static constexpr int hideCheckDelayMilliseconds = 300;

    // Subscribes to the switch and starts polling at once when it is on. showPanel leaves ghost mode, shows
    // the panel in front and activates the application. An empty clock uses the system's monotonic clock.
    FocusGuardController(FocusStore &store, std::function<void()> showPanel, Workspace &workspace,
                         SoundPlayer &sound, Notifier &notifier, MonotonicClock clock = {},
                         QObject *parent = nullptr);

    // The first entry of the list that matches blocks: by bundle identifier (letter case ignored), else by
    // its trimmed name being the application's name or a part of its name or bundle identifier.
    static bool isBlocked(const RunningApplication &application, const BlockedAppList &blockedApps);

    bool isPolling() const;
    // One look at the frontmost application; the timer calls it every 0.8 seconds while the guard is on.
    void checkFrontmostApplication();

private:
    void start();
    void stop();
    void clearWarning();
    void announceHidden(const QString &name);
    void confirmHidden(const RunningApplication &application, const QString &id, const QString &name);
    qint64 now() const;

    FocusStore &m_store;
    std::function<void()> m_showPanel;
    QPointer<Workspace> m_workspace;
    SoundPlayer &m_sound;
    Notifier &m_notifier;
    MonotonicClock m_clock;
    QTimer *m_timer = nullptr;
    std::optional<QString> m_warningBundleIdentifier;
    std::optional<qint64> m_warningStartedAt;
    // Identities whose windows stayed on screen after hiding, already said to the user.
    QSet<QString> m_notHidden;
};
