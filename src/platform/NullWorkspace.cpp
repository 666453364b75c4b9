#include "NullWorkspace.h"

#include "LogSink.h"

#include <utility>

using namespace Qt::StringLiterals;

NullWorkspace::NullWorkspace(LogSink &log, QObject *parent)
    : Workspace(parent)
{
    static bool logged = false;
    if (!std::exchange(logged, true))
        log.write(LogSink::Level::info, u"app"_s, u"active window unavailable: no X11 connection"_s);
}
