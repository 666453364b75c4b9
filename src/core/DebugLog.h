#pragma once

#include "Logger.h"

#include <QStringList>
#include <functional>
#include <memory>

class LogSink;

// The application's loggers, one per category, and the verbose switch.
namespace DebugLog {

const Logger &app();
const Logger &timer();
const Logger &guard_();
const Logger &store();
const Logger &ui();
const Logger &login();

// Tested afresh on every read: "--verbose" among the arguments, else KESTRANE_DEBUG exactly "1", else the
// settings Boolean "Kestrane.DebugVerbose" (false when absent). The arguments are the application's once
// one exists, before that the ones given to setRawArguments().
bool isVerbose();

// Where the settings Boolean is read on the main thread: by default the settings file is read as a whole at
// every check, which costs as much as the file is long, and the file holds the saved document. The
// application points this at its state storage, which reads the file again only after someone else wrote
// it. An empty function goes back to the file.
void setVerboseSettingReader(std::function<bool()> reader);

// The process's command line for the time before an application object exists (main() passes argv).
void setRawArguments(const QStringList &arguments);

// The sink every logger writes to: the one set with setSink(), else the process's own (installed by the
// application at start-up), else none, and the line is dropped.
LogSink &sink();
// The process's own sink, kept until the process ends.
void installProcessSink(std::unique_ptr<LogSink> sink);
// Replaces the sink for a while (tests capture lines with it); nullptr goes back to the process's own. Not
// owned.
void setSink(LogSink *sink);

} // namespace DebugLog
