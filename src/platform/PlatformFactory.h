#pragma once

#include <memory>

class ColorSchemeMonitor;
class LogSink;
class LoginItemBackend;
class QObject;
class SoundPlayer;

// Picks the backend of each platform service for the running system.
namespace PlatformFactory {

// The systemd journal when it is reachable, standard error otherwise.
std::unique_ptr<LogSink> createLogSink();
// The desktop's sound-theme player; `log` (may be null) hears once when there is no sound.
std::unique_ptr<SoundPlayer> createSoundPlayer(LogSink *log = nullptr);
// Starting at login through the desktop's autostart entries, for the running program.
std::unique_ptr<LoginItemBackend> createLoginItems();
// The desktop's light or dark preference, through the desktop portal on the session bus.
ColorSchemeMonitor *createColorSchemeMonitor(QObject *parent);

} // namespace PlatformFactory
