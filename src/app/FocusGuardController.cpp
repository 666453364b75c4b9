/*
 * Polls the frontmost application and takes a blocked one through two stages, a warning and then
 * hiding. The settings switch drives start() and stop() through queued calls, and every timer tick
 * ends in checkFrontmostApplication(). The warned identity and the warning's start time carry the
 * stage from one poll to the next; leaving the application or stopping the guard clears both.
 * Where the workspace can report whether windows are hidden, a delayed confirmHidden() decides
 * between announcing success and reporting failure.
 */
#include "FocusGuardController.h"

#include "DebugLog.h"
#include "FocusStore.h"
#include "Notifier.h"
#include "SoundPlayer.h"
#include "StoreSettings.h"
#include "Workspace.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 graceMilliseconds = qint64(FocusGuardController::graceInterval * 1000);

// The key that ties polls of one application together. An application with neither identifier nor
// name cannot match isBlocked(), so the fallback text does not become the key of a warning.
QString identity(const RunningApplication &application)
{
    if (application.bundleIdentifier)
        return *application.bundleIdentifier;
    if (application.localizedName)
        return *application.localizedName;
    return u"unknown"_s;
}

QString displayName(const RunningApplication &application)
{
    return application.localizedName ? *application.localizedName : identity(application);
}

} // namespace

FocusGuardController::FocusGuardController(FocusStore &store, std::function<void()> showPanel,
                                           Workspace &workspace, SoundPlayer &sound, Notifier &notifier,
                                           MonotonicClock clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_showPanel(std::move(showPanel))
    , m_workspace(&workspace)
    , m_sound(sound)
    , m_notifier(notifier)
    , m_clock(std::move(clock))
{
    if (!m_clock) {
        // Shared ownership keeps the timer alive inside the clock and lets the closure be copied,
        // which std::function requires.
        auto elapsed = std::make_shared<QElapsedTimer>();
        elapsed->start();
        m_clock = [elapsed] {
            return elapsed->elapsed();
        };
    }
    // The switch's current value and then every change, each handled from the event loop.
    const auto follow = [this] {
        // Read when the change is signalled and carried into the queued call. Calls run in the
        // order they were posted, so the last change decides the final state.
        const bool enabled = m_store.settings().isFocusGuardEnabled();
        QMetaObject::invokeMethod(
            this, [this, enabled] { enabled ? start() : stop(); }, Qt::QueuedConnection);
    };
    connect(&m_store.settings(), &StoreSettings::isFocusGuardEnabledChanged, this, follow);
    follow();
    if (m_store.settings().isFocusGuardEnabled())
        start();
}

bool FocusGuardController::isBlocked(const RunningApplication &application, const BlockedAppList &blockedApps)
{
    const QString bundleIdentifier = application.bundleIdentifier.value_or(QString()).toLower();
    const QString name = application.localizedName.value_or(QString()).toLower();
    for (const BlockedApp &entry : blockedApps) {
        const QString entryIdentifier = entry.bundleIdentifier.value_or(QString()).toLower();
        // The empty test matters: without it, an entry lacking an identifier would match every
        // application lacking one.
        if (!entryIdentifier.isEmpty() && entryIdentifier == bundleIdentifier)
            return true;
        const QString entryName = entry.name.trimmed().toLower();
        // Every string contains the empty string, so a blank entry would otherwise block
        // everything.
        if (entryName.isEmpty())
            continue;
        // A partial match is enough: the entry "tube" blocks an application named "YouTube".
        if (entryName == name || name.contains(entryName) || bundleIdentifier.contains(entryName))
            return true;
    }
    return false;
}

bool FocusGuardController::isPolling() const
{
    return m_timer != nullptr;
}

qint64 FocusGuardController::now() const
{
    return m_clock();
}

void FocusGuardController::start()
{
    // Replaces a running timer, so a repeated start leaves one poll going. This happens at launch,
    // when the constructor starts directly and its queued call starts again.
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(pollIntervalMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &FocusGuardController::checkFrontmostApplication,
            Qt::QueuedConnection);
    m_timer->start();
    DebugLog::guard_().info(u"guard started"_s);
    // Looks at once, without waiting 800 ms for the first tick.
    checkFrontmostApplication();
}

void FocusGuardController::stop()
{
    delete m_timer;
    // A null timer is also how confirmHidden() learns that the guard was stopped while its check
    // was pending.
    m_timer = nullptr;
    m_warningBundleIdentifier.reset();
    m_warningStartedAt.reset();
    DebugLog::guard_().info(u"guard stopped"_s);
}

void FocusGuardController::clearWarning()
{
    if (m_warningBundleIdentifier)
        DebugLog::guard_().debug(u"left blocked app — clear warning"_s);
    m_warningBundleIdentifier.reset();
    m_warningStartedAt.reset();
}

void FocusGuardController::checkFrontmostApplication()
{
    // A queued tick can still arrive after the switch went off, or even after stop() deleted the
    // timer.
    if (!m_store.settings().isFocusGuardEnabled())
        return;
    // The workspace pointer becomes null when the workspace is destroyed; that counts as no
    // application in front and clears the warning.
    const std::optional<RunningApplication> front =
        m_workspace ? m_workspace->frontmostApplication() : std::optional<RunningApplication>();
    // This application is recognised by its process or its windows, never by comparing identifiers: two
    // applications without an identifier are not the same application.
    if (!front || front->isCurrentApplication || !isBlocked(*front, m_store.settings().blockedApps())) {
        clearWarning();
        return;
    }
    const QString id = identity(*front);
    const QString name = displayName(*front);

    // Moving directly from one blocked application to another starts a new warning with its own
    // full grace time.
    if (m_warningBundleIdentifier != id || !m_warningStartedAt) {
        m_warningBundleIdentifier = id;
        m_warningStartedAt = now();
        m_store.setSortStatus(u"⚠️ Focus Guard: "_s + name + u" を検知（続けないで）"_s);
        m_sound.play(u"Tink"_s);
        m_showPanel();
        DebugLog::guard_().info(u"stage1 warn app="_s + name + u" id="_s + id);
        return;
    }
    // The grace is checked only on polls. With a warning at 0 and ticks every 800 ms, 2400 is
    // still too early, so hiding comes at 3200.
    if (now() - *m_warningStartedAt < graceMilliseconds)
        return;
    // Restarts the interval but keeps the identity, so an application still in front at a later
    // poll is hidden again without a new warning.
    m_warningStartedAt = now();
    DebugLog::guard_().info(u"stage2 hide app="_s + name + u" id="_s + id);
    if (!m_workspace) {
        announceHidden(name);
        return;
    }
    m_workspace->hide(*front);
    // A desktop that cannot tell is taken at its word; otherwise the hiding is told once it is seen.
    if (!m_workspace->isHidden(*front).has_value()) {
        announceHidden(name);
        return;
    }
    // The values are captured by copy because this call's locals are gone when the check runs.
    // Passing this as context drops the check if the controller is destroyed first.
    QTimer::singleShot(hideCheckDelayMilliseconds, this,
                       [this, application = *front, id, name] { confirmHidden(application, id, name); });
}

void FocusGuardController::announceHidden(const QString &name)
{
    m_sound.play(u"Funk"_s);
    m_store.setSortStatus(u"🛡 "_s + name + u" をブロックしました"_s);
    m_showPanel();
    m_notifier.notify(u"Focus Guard"_s, name + u" をブロックしました — NOW に戻りましょう"_s,
                      u"kestrane.guard.block"_s);
}

void FocusGuardController::confirmHidden(const RunningApplication &application, const QString &id,
                                         const QString &name)
{
    if (!m_timer || !m_workspace)
        return;
    // No answer counts as hidden here too. Success forgets an earlier failure, so a later one is
    // reported again.
    if (m_workspace->isHidden(application).value_or(true)) {
        m_notHidden.remove(id);
        announceHidden(name);
        return;
    }
    // The window manager does not minimise (a tiling one): saying "blocked" at every try would be false,
    // and a notification every 2.5 seconds. The guard keeps trying, silently.
    if (m_notHidden.contains(id))
        return;
    m_notHidden.insert(id);
    m_store.setSortStatus(u"⚠️ Focus Guard: "_s + name + u" を隠せませんでした"_s);
    m_showPanel();
    m_notifier.notify(u"Focus Guard"_s,
                      name + u" を隠せませんでした — ウィンドウマネージャーが最小化しません"_s,
                      u"kestrane.guard.block"_s);
    DebugLog::guard_().error(u"could not hide app="_s + name + u" id="_s + id +
                             u": its windows stayed on screen"_s);
}
