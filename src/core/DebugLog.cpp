#include "DebugLog.h"

#include "StderrLogSink.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

LogSink *g_overrideSink = nullptr;

} // namespace

namespace DebugLog {

const Logger &app()
{
    static const Logger logger(u"app"_s);
    return logger;
}

const Logger &timer()
{
    static const Logger logger(u"timer"_s);
    return logger;
}

const Logger &guard_()
{
    static const Logger logger(u"guard"_s);
    return logger;
}

const Logger &store()
{
    static const Logger logger(u"store"_s);
    return logger;
}

const Logger &ui()
{
    static const Logger logger(u"ui"_s);
    return logger;
}

const Logger &login()
{
    static const Logger logger(u"login"_s);
    return logger;
}

bool isVerbose()
{
    if (QCoreApplication::arguments().contains(u"--verbose"_s))
        return true;
    return qgetenv("KESTRANE_DEBUG") == "1";
}

LogSink &sink()
{
    if (g_overrideSink)
        return *g_overrideSink;
    static StderrLogSink fallback;
    return fallback;
}

void setSink(LogSink *sink) { g_overrideSink = sink; }

} // namespace DebugLog
