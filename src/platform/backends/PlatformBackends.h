#pragma once

#include <QString>
#include <memory>

class Clock;
class ColorSchemeMonitor;
class FreedesktopNotifier;
class HotKeyService;
class LogSink;
class LoginItemBackend;
class ModifierMonitor;
class PanelWindowHints;
class QObject;
class SecureStore;
class SoundPlayer;
class StateStorage;
class StatusTrayItem;
class Workspace;

// The one place that picks the backend of every platform service for the running system: the Linux
// services, and for the window system the X11 ones on Qt's own X connection (X11 or XWayland), the portal's
// hot keys and the compositor's toplevels in a Wayland session, the status item's form, and otherwise ones
// that do nothing and say so once in the log. Only the application's composition root calls it; the layers
// above take the services they are handed.
namespace PlatformBackends {

// The systemd journal when it is reachable, standard error otherwise.
std::unique_ptr<LogSink> createLogSink();
// The desktop's sound-theme player; `log` (may be null) hears once when there is no sound.
std::unique_ptr<SoundPlayer> createSoundPlayer(LogSink *log = nullptr);
// Starting at login through the desktop's autostart entries, for the running program.
std::unique_ptr<LoginItemBackend> createLoginItems();
// The desktop's light or dark preference, through the desktop portal on the session bus.
ColorSchemeMonitor *createColorSchemeMonitor(QObject *parent);
// The machine's wall clock.
std::unique_ptr<Clock> createClock();
// The application's settings file.
std::unique_ptr<StateStorage> createStateStorage();
// One secret of the application, under `account`, in the desktop's Secret Service.
std::unique_ptr<SecureStore> createSecureStore(const QString &account);
// User notifications over the session bus's notification service. The concrete type, so that its
// outcomes can be logged.
std::unique_ptr<FreedesktopNotifier> createNotifier();

// Before the QGuiApplication exists: what keeps the application from reaching a display (one sentence
// naming it), or an empty text when it can start. Qt itself aborts when its platform cannot start.
QString missingDisplay();

// The window-system services below need the QGuiApplication; each object is owned by its parent and must
// go before the application does.

// True when Qt runs on an X server.
bool hasX11();

HotKeyService *createHotKeyService(LogSink &log, QObject *parent);
ModifierMonitor *createModifierMonitor(LogSink &log, QObject *parent);
// In a Wayland session whose compositor offers wlr-foreign-toplevel-management, its toplevels with the X11
// windows of XWayland beside them; otherwise the X11 windows alone.
Workspace *createWorkspace(LogSink &log, QObject *parent);
// The floating panel's desktop, task-bar and compositing hints; none off X11, where the panel relies on
// Qt's window flags alone.
std::unique_ptr<PanelWindowHints> createPanelWindowHints();
// The status item: a StatusNotifierItem while a host on the session bus shows it, otherwise the icon embedded
// in the X11 tray (QSystemTrayIcon away from X11).
StatusTrayItem *createStatusTrayItem(LogSink &log, QObject *parent);

} // namespace PlatformBackends
