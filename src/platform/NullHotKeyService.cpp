#include "NullHotKeyService.h"

#include "LogSink.h"

#include <utility>

using namespace Qt::StringLiterals;

NullHotKeyService::NullHotKeyService(LogSink &log, QObject *parent)
    : HotKeyService(parent)
{
    static bool logged = false;
    if (!std::exchange(logged, true))
        log.write(LogSink::Level::info, u"app"_s, u"global hot keys unavailable: no X11 connection"_s);
}

bool NullHotKeyService::registerHotKey(quint32, quint32, QKeyCombination, const Label &)
{
    return false;
}

void NullHotKeyService::unregisterHotKey(quint32, quint32) {}
