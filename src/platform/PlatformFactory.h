#pragma once

#include <QString>
#include <memory>

class Clock;
class ColorSchemeMonitor;
class FreedesktopNotifier;
class LogSink;
class LoginItemBackend;
class QObject;
class SecureStore;
class SoundPlayer;
class StateStorage;

// Picks the backend of each platform service for the running system. Only the application's composition
// root calls it; the layers above take the services they are handed.
namespace PlatformFactory {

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

} // namespace PlatformFactory
