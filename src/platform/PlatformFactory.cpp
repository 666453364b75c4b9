#include "PlatformFactory.h"

#include "CanberraSoundPlayer.h"
#include "JournalLogSink.h"
#include "PortalColorSchemeMonitor.h"
#include "StderrLogSink.h"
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
    return std::make_unique<XdgAutostartEntry>(QCoreApplication::applicationFilePath());
}

ColorSchemeMonitor *createColorSchemeMonitor(QObject *parent)
{
    return new PortalColorSchemeMonitor(QDBusConnection::sessionBus(), parent);
}

} // namespace PlatformFactory
