#include "StderrLogSink.h"

#include <cstdio>

void StderrLogSink::write(Level level, const QString &category, const QString &message)
{
    const char *levelName = level == Level::error ? "error" : level == Level::debug ? "debug" : "info";
    const QByteArray line = "[" + category.toUtf8() + "] " + levelName + ": " + message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}
