#pragma once

#include <QString>
#include <memory>

class HotKeyService;
class LogSink;
class ModifierMonitor;
class PanelWindowHints;
class QObject;
class StatusTrayItem;
class Workspace;

// The one place that picks the window-system backends: the X11 ones on Qt's own X connection (X11 or
// XWayland), otherwise ones that do nothing and say so once in the log. Call after the QGuiApplication
// exists; each object is owned by its parent and must go before the application does.
namespace WindowSystem {

// Before the QGuiApplication exists: what keeps the application from reaching a display (one sentence
// naming it), or an empty text when it can start. Qt itself aborts when its platform cannot start.
QString missingDisplay();

// True when Qt runs on an X server.
bool hasX11();

HotKeyService *createHotKeyService(LogSink &log, QObject *parent);
ModifierMonitor *createModifierMonitor(LogSink &log, QObject *parent);
// In a Wayland session whose compositor offers wlr-foreign-toplevel-management, its toplevels with the X11
// windows of XWayland beside them; otherwise the X11 windows alone.
Workspace *createWorkspace(LogSink &log, QObject *parent);
// The floating panel's desktop, task-bar and compositing hints; none off X11, where the panel relies on
// Qt's window flags alone.
std::unique_ptr<PanelWindowHints> createPanelWindowHints();
// The status item: a StatusNotifierItem while a host on the session bus shows it, otherwise the icon embedded
// in the X11 tray (QSystemTrayIcon away from X11).
StatusTrayItem *createStatusTrayItem(LogSink &log, QObject *parent);

} // namespace WindowSystem
