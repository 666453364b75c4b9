#pragma once

#include <memory>

class LogSink;
class LoginItemBackend;
class SoundPlayer;

// Picks the backend of each platform service for the running system.
namespace PlatformFactory {

// The systemd journal when it is reachable, standard error otherwise.
std::unique_ptr<LogSink> createLogSink();
// The desktop's sound-theme player.
std::unique_ptr<SoundPlayer> createSoundPlayer();
// Starting at login through the desktop's autostart entries, for the running program.
std::unique_ptr<LoginItemBackend> createLoginItems();

} // namespace PlatformFactory
