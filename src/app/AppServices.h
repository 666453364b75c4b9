#pragma once

#include "FocusStoreServices.h"

#include <memory>

class AITaskClient;
class Clock;
class ColorSchemeMonitor;
class FreedesktopNotifier;
class HotKeyService;
class LoginItemBackend;
class ModifierMonitor;
class Notifier;
class PanelWindowHints;
class QObject;
class SecureStore;
class SoundPlayer;
class StateStorage;
class StatusTrayItem;
class Workspace;

// The application's composition root: the one place that makes every service, with the backends that
// PlatformBackends picks, and hands them to the store and the controllers. Nothing below the application
// makes a service of its own.
class AppServices
{
public:
    // Before anything logs: the process's log sink, the systemd journal or standard error.
    static void installLogSink();
    // The notifier of the process over the session bus, its outcomes written to the "app" log.
    static std::unique_ptr<FreedesktopNotifier> createNotifier();

    // Without persistence (the demonstration) the settings file and the keyring are never opened. The
    // window-system services are parented to `owner`; they need the QApplication.
    //
    // Those the panel does not draw with (the key grabs, the modifier and window watchers, the status item,
    // the desktop's colour scheme) are made at their first use: each talks to the display server or the bus
    // as it starts, and the launch puts the panel on screen before it asks for them.
    AppServices(bool persistent, QObject *owner);
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    FocusStoreServices storeServices() const;
    // The first window is up: the work held back while it was made may begin.
    void launchFinished();

    SoundPlayer &sound() const { return *m_sound; }
    Notifier &notifier() const;
    PanelWindowHints *panelHints() const { return m_panelHints.get(); }
    HotKeyService &hotKeyService();
    ModifierMonitor *modifierMonitor();
    Workspace &workspace();
    StatusTrayItem &statusItem();
    ColorSchemeMonitor *colorScheme();

private:
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<StateStorage> m_storage;
    std::unique_ptr<SecureStore> m_secureStore;
    std::unique_ptr<LoginItemBackend> m_loginItems;
    std::unique_ptr<SoundPlayer> m_sound;
    std::unique_ptr<FreedesktopNotifier> m_notifier;
    std::unique_ptr<AITaskClient> m_ai;
    std::unique_ptr<PanelWindowHints> m_panelHints;
    QObject *m_owner = nullptr;
    HotKeyService *m_hotKeyService = nullptr;
    ModifierMonitor *m_modifierMonitor = nullptr;
    Workspace *m_workspace = nullptr;
    StatusTrayItem *m_statusItem = nullptr;
    ColorSchemeMonitor *m_colorScheme = nullptr;
};
