/*
 * Picks the implementations at run time. The hot key, modifier, workspace and panel hint factories
 * each ask for the X11 connection anew and build the X11 class when there is one; without it the
 * first three return a Null object, so their callers always get an instance.
 */
#include "WindowSystem.h"

#include "DesktopStatusTrayItem.h"
#include "NullHotKeyService.h"
#include "NullModifierMonitor.h"
#include "NullWorkspace.h"
#include "X11Connection.h"
#include "X11HotKeyService.h"
#include "X11ModifierMonitor.h"
#include "X11PanelWindowHints.h"
#include "X11Workspace.h"

namespace WindowSystem {

bool hasX11()
{
    return X11Connection::fromApplication().has_value();
}

HotKeyService *createHotKeyService(LogSink &log, QObject *parent)
{
    if (const auto x11 = X11Connection::fromApplication())
        return new X11HotKeyService(*x11, log, parent);
    return new NullHotKeyService(log, parent);
}

ModifierMonitor *createModifierMonitor(LogSink &log, QObject *parent)
{
    if (const auto x11 = X11Connection::fromApplication())
        return new X11ModifierMonitor(*x11, parent);
    return new NullModifierMonitor(log, parent);
}

Workspace *createWorkspace(LogSink &log, QObject *parent)
{
    if (const auto x11 = X11Connection::fromApplication())
        return new X11Workspace(*x11, parent);
    return new NullWorkspace(log, parent);
}

std::unique_ptr<PanelWindowHints> createPanelWindowHints()
{
    if (const auto x11 = X11Connection::fromApplication())
        return std::make_unique<X11PanelWindowHints>(*x11);
    // There is no Null class for the hints: a caller must check the pointer before using it.
    return nullptr;
}

StatusTrayItem *createStatusTrayItem(LogSink &log, QObject *parent)
{
    // This needs the session bus rather than X11, so no connection is asked for.
    return new DesktopStatusTrayItem(QDBusConnection::sessionBus(), log, parent);
}

} // namespace WindowSystem
