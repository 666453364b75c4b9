/*
 * Stamps each message with the logger's category and a level and passes it to the DebugLog sink,
 * dropping debug messages unless verbose logging is on.
 */
#include "Logger.h"

#include "DebugLog.h"
#include "LogSink.h"

Logger::Logger(QString category)
    : m_category(std::move(category))
{}

void Logger::info(const QString &message) const
{
    DebugLog::sink().write(LogSink::Level::info, m_category, message);
}

void Logger::error(const QString &message) const
{
    DebugLog::sink().write(LogSink::Level::error, m_category, message);
}

void Logger::debug(const QString &message) const
{
    if (DebugLog::isVerbose())
        DebugLog::sink().write(LogSink::Level::debug, m_category, message);
}
