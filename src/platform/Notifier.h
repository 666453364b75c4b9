#pragma once

#include <QString>

// Posts immediate user notifications. One identifier per kind of notification: a newer one of a kind
// replaces the older one.
class Notifier
{
public:
    virtual ~Notifier() = default;
    // Asks the notification service once per process; later calls do nothing.
    virtual void requestPermissionIfNeeded() = 0;
    // Returns at once; failures are logged, never reported to the caller.
    virtual void notify(const QString &title, const QString &body, const QString &identifier) = 0;
};
