#include "NullModifierMonitor.h"

#include "LogSink.h"

#include <utility>

using namespace Qt::StringLiterals;

NullModifierMonitor::NullModifierMonitor(LogSink &log, QObject *parent)
    : ModifierMonitor(parent)
{
    static bool logged = false;
    if (!std::exchange(logged, true))
        log.write(LogSink::Level::info, u"app"_s,
                  u"modifier keys of other applications unavailable: no X11 connection"_s);
}
