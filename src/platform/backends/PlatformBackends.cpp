/*
 * Chooses the platform backends by probing the running system: whether the journal is reachable,
 * which X11 connection Qt holds, what the session's environment variables say and what the portal
 * or compositor offers. Where there is a choice, the preferred backend is tried first and the
 * function falls through to the next, ending in a Null class or, for the panel hints, a null
 * pointer. missingDisplay() stands apart: it runs before Qt has a connection, so it makes a
 * short-lived one of its own.
 */
#include "PlatformBackends.h"

#include "CanberraSoundPlayer.h"
#include "DesktopStatusTrayItem.h"
#include "ForeignToplevelList.h"
#include "FreedesktopNotifier.h"
#include "JournalLogSink.h"
#include "KeychainSecureStore.h"
#include "LogSink.h"
#include "NullHotKeyService.h"
#include "NullModifierMonitor.h"
#include "NullWorkspace.h"
#include "PortalColorSchemeMonitor.h"
#include "PortalHotKeyService.h"
#include "SettingsStateStorage.h"
#include "StderrLogSink.h"
#include "SystemClock.h"
#include "SystemTrayStatusItem.h"
#include "WaylandWorkspace.h"
#include "X11Connection.h"
#include "X11HotKeyService.h"
#include "X11ModifierMonitor.h"
#include "X11PanelWindowHints.h"
#include "X11Workspace.h"
#include "XEmbedTrayItem.h"
#include "XdgAutostartEntry.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>

using namespace Qt::StringLiterals;

namespace PlatformBackends {

std::unique_ptr<LogSink> createLogSink()
{
    // Decided at this call: the sink returned stays the same kind even if the journal comes or
    // goes later.
    if (JournalLogSink::isReachable())
        return std::make_unique<JournalLogSink>();
    return std::make_unique<StderrLogSink>();
}

std::unique_ptr<SoundPlayer> createSoundPlayer(LogSink *log)
{
    return std::make_unique<CanberraSoundPlayer>(log);
}

std::unique_ptr<LoginItemBackend> createLoginItems()
{
    // applicationFilePath() needs the QCoreApplication, so this must not be called before that
    // exists.
    return std::make_unique<XdgAutostartEntry>(QCoreApplication::applicationFilePath());
}

ColorSchemeMonitor *createColorSchemeMonitor(QObject *parent)
{
    return new PortalColorSchemeMonitor(QDBusConnection::sessionBus(), parent);
}

std::unique_ptr<Clock> createClock()
{
    return std::make_unique<SystemClock>();
}

std::unique_ptr<StateStorage> createStateStorage()
{
    return std::make_unique<SettingsStateStorage>();
}

std::unique_ptr<SecureStore> createSecureStore(const QString &account)
{
    return std::make_unique<KeychainSecureStore>(account);
}

std::unique_ptr<FreedesktopNotifier> createNotifier()
{
    return std::make_unique<FreedesktopNotifier>(QDBusConnection::sessionBus());
}

QString missingDisplay()
{
    // A platform chosen by hand (offscreen, a Wayland plugin) is the user's call, and Qt says what fails.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Unset and exactly "xcb" go on to the X checks below. Any other value returns here, and so
    // does "xcb" with options after a colon.
    if (!platform.isEmpty() && platform != "xcb")
        return QString();
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        // Both cases stop the start; only the sentence differs, so that a user who plainly has a
        // Wayland desktop is not told that there is no display at all.
        return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                   ? u"no display: DISPLAY is not set"_s
                   : u"no X display: DISPLAY is not set (Kestrane runs on X11 or XWayland)"_s;
    }
    // xcb_connect() does not return null on failure: it gives a connection object in an error
    // state. So the error is asked for separately, and the object is released on both paths.
    xcb_connection_t *probe = xcb_connect(display.constData(), nullptr);
    const bool reachable = xcb_connection_has_error(probe) == 0;
    xcb_disconnect(probe);
    if (!reachable)
        return u"cannot open the X display \""_s + QString::fromLocal8Bit(display) + u'"';
    return QString();
}

bool hasX11()
{
    return X11Connection::fromApplication().has_value();
}

HotKeyService *createHotKeyService(LogSink &log, QObject *parent)
{
    const auto x11 = X11Connection::fromApplication();
    // In a Wayland session the compositor gives XWayland's grabs a key only while an X11 window has the
    // focus; the portal's shortcuts work whichever window has it. The grabs stay as the fallback.
    const bool isWayland = qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland"_s;
    // The session type is tested first, so outside Wayland the portal is not asked at all. Without
    // an X connection the fallback is null and the portal service gets no key grabs to fall back
    // on. With neither portal nor X11, control reaches the null service at the end.
    if (isWayland && PortalHotKeyService::isOffered(QDBusConnection::sessionBus())) {
        HotKeyService *fallback = x11 ? new X11HotKeyService(*x11, log, true) : nullptr;
        return new PortalHotKeyService(QDBusConnection::sessionBus(), log, fallback, parent);
    }
    if (x11) {
        if (isWayland)
            log.write(
                LogSink::Level::info, u"app"_s,
                u"global hot keys: X11 key grabs through XWayland; the desktop offers no GlobalShortcuts "
                u"portal"_s);
        return new X11HotKeyService(*x11, log, isWayland, parent);
    }
    return new NullHotKeyService(log, parent);
}

ModifierMonitor *createModifierMonitor(LogSink &log, QObject *parent)
{
    if (const auto x11 = X11Connection::fromApplication())
        return new X11ModifierMonitor(*x11, parent);
    return new NullModifierMonitor(log, parent);
}

Workspace *createWorkspace(LogSink &log, QObject *parent)
{
    const auto x11 = X11Connection::fromApplication();
    // XWayland sees only its own windows; a compositor with the toplevel list also tells of native ones.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // This branch goes by WAYLAND_DISPLAY, while createHotKeyService() goes by
        // XDG_SESSION_TYPE; a change to one test does not carry over to the other. The text filled
        // in here ends up in the log line below when no list is available.
        QString failure;
        if (auto toplevels = ForeignToplevelList::connect(&failure)) {
            log.write(LogSink::Level::info, u"app"_s,
                      x11 ? u"active window: the compositor's toplevels, X11 windows through XWayland"_s
                          : u"active window: the compositor's toplevels"_s);
            return new WaylandWorkspace(std::move(toplevels), x11 ? new X11Workspace(*x11) : nullptr, parent);
        }
        log.write(LogSink::Level::info, u"app"_s,
                  u"active window: X11 windows only, no Wayland toplevels: "_s + failure);
    }
    if (x11)
        return new X11Workspace(*x11, parent);
    return new NullWorkspace(log, parent);
}

std::unique_ptr<PanelWindowHints> createPanelWindowHints()
{
    if (const auto x11 = X11Connection::fromApplication())
        return std::make_unique<X11PanelWindowHints>(*x11);
    return nullptr;
}

StatusTrayItem *createStatusTrayItem(LogSink &log, QObject *parent)
{
    // Only a recipe for the embedded icon is handed over; no tray icon is created here. This one,
    // through Qt's own tray class, stays in force when there is no X11 connection.
    DesktopStatusTrayItem::EmbeddedFactory embedded = [](QObject *owner) -> StatusTrayItem * {
        return new SystemTrayStatusItem(owner);
    };
    if (const auto x11 = X11Connection::fromApplication()) {
        // The connection is captured by value because the factory outlives this function's local
        // x11.
        embedded = [x11 = *x11](QObject *owner) -> StatusTrayItem * {
            return new XEmbedTrayItem(x11, owner);
        };
    }
    return new DesktopStatusTrayItem(QDBusConnection::sessionBus(), log, std::move(embedded), parent);
}

} // namespace PlatformBackends
