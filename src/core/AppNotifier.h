#pragma once

#include <QString>

class Notifier;

// The process's notifier over the desktop's notification service.
namespace AppNotifier {

// The shared notifier of the process, created on first use.
Notifier &shared();
void requestPermissionIfNeeded();
void notify(const QString &title, const QString &body, const QString &identifier);

} // namespace AppNotifier
