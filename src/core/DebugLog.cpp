#include "DebugLog.h"

#include "LogSink.h"
#include "PlatformInfo.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::atomic<LogSink *> g_overrideSink = nullptr;
std::atomic<LogSink *> g_processSink = nullptr;

// Where the lines go before the application has installed its sink.
class DroppingLogSink : public LogSink
{
public:
    void write(Level, const QString &, const QString &) override {}
};

QStringList &rawArguments()
{
    static QStringList arguments;
    return arguments;
}

std::function<bool()> &verboseSettingReader()
{
    static std::function<bool()> reader;
    return reader;
}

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
    const QStringList arguments =
        QCoreApplication::instance() ? QCoreApplication::arguments() : rawArguments();
    if (arguments.contains(u"--verbose"_s))
        return true;
    if (qgetenv("KESTRANE_DEBUG") == "1")
        return true;
    // A fresh read, so that switching the flag from outside counts while the application runs. The reader
    // serves the main thread only: the storage behind it is not shared with workers.
    const QCoreApplication *application = QCoreApplication::instance();
    if (const std::function<bool()> &reader = verboseSettingReader();
        reader && application && QThread::currentThread() == application->thread())
        return reader();
    QSettings settings(PlatformInfo::configDirectory() + u"/Kestrane.conf"_s, QSettings::IniFormat);
    settings.sync();
    return settings.value(u"Kestrane.DebugVerbose"_s, false).toBool();
}

void setVerboseSettingReader(std::function<bool()> reader)
{
    verboseSettingReader() = std::move(reader);
}

void setRawArguments(const QStringList &arguments)
{
    rawArguments() = arguments;
}

LogSink &sink()
{
    if (LogSink * override = g_overrideSink.load())
        return *override;
    if (LogSink *process = g_processSink.load())
        return *process;
    static DroppingLogSink dropping;
    return dropping;
}

void installProcessSink(std::unique_ptr<LogSink> sink)
{
    // Loggers may still write from static destructors at exit: the sink is never deleted.
    delete g_processSink.exchange(sink.release());
}

void setSink(LogSink *sink)
{
    g_overrideSink.store(sink);
}

} // namespace DebugLog
