/*
 * Binds each platform service interface to the concrete class that serves it on a freedesktop
 * system. The log sink is the one choice made at run time; the other functions construct a fixed
 * class. Nothing is cached, so a second call builds a second object.
 */
#include "PlatformFactory.h"

#include "CanberraSoundPlayer.h"
#include "FreedesktopNotifier.h"
#include "JournalLogSink.h"
#include "KeychainSecureStore.h"
#include "PortalColorSchemeMonitor.h"
#include "SettingsStateStorage.h"
#include "StderrLogSink.h"
#include "SystemClock.h"
#include "XdgAutostartEntry.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace PlatformFactory {

std::unique_ptr<LogSink> createLogSink()
{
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
    // Needs a living QCoreApplication, since applicationFilePath() has no path to give before one
    // exists.
    return std::make_unique<XdgAutostartEntry>(QCoreApplication::applicationFilePath());
}

ColorSchemeMonitor *createColorSchemeMonitor(QObject *parent)
{
    // The one service returned as a raw pointer: its lifetime is meant to rest with `parent`, not
    // with the returned value.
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

} // namespace PlatformFactory
