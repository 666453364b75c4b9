#pragma once

#include <QString>

class FreedesktopNotifier;
class Notifier;

// The process's notifier over the desktop's notification service.
namespace AppNotifier {

// The shared notifier of the process, created on first use on the session bus, with its outcomes written
// to the "app" log.
Notifier &shared();
// Replaces the shared notifier (tests hand in a fake); nullptr restores the default. Not owned.
void setShared(Notifier *notifier);

void requestPermissionIfNeeded();
void notify(const QString &title, const QString &body, const QString &identifier);

// Writes the notifier's outcomes to the "app" log: the answer to the permission request, failed
// notifications, and (while verbose) each posted one.
void logOutcomes(FreedesktopNotifier &notifier);

} // namespace AppNotifier
