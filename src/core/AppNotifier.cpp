/*
 * Hands out one notifier for the process and forwards permission requests and notifications to it.
 * Each forward asks shared() anew, so a replacement given to setShared() takes effect from the
 * next call. The replacement is checked first, so while one is set shared() neither creates the
 * default nor opens the session bus for it.
 */
#include "AppNotifier.h"

#include "DebugLog.h"
#include "FreedesktopNotifier.h"

using namespace Qt::StringLiterals;

namespace {

Notifier *g_override = nullptr;

} // namespace

namespace AppNotifier {

Notifier &shared()
{
    if (g_override)
        return *g_override;
    // Kept until the process ends: notifications may be answered up to the last moment.
    static FreedesktopNotifier *const notifier = [] {
        auto *created = new FreedesktopNotifier(QDBusConnection::sessionBus());
        logOutcomes(*created);
        return created;
    }();
    return *notifier;
}

void setShared(Notifier *notifier)
{
    g_override = notifier;
}

void requestPermissionIfNeeded()
{
    shared().requestPermissionIfNeeded();
}

void notify(const QString &title, const QString &body, const QString &identifier)
{
    shared().notify(title, body, identifier);
}

// The notifier is also the context object of each connection, so the connections end with it.
// Calling this twice for one notifier would write each outcome twice.
void logOutcomes(FreedesktopNotifier &notifier)
{
    QObject::connect(&notifier, &FreedesktopNotifier::permissionGranted, &notifier,
                     [] { DebugLog::app().info(u"notification permission granted=true"_s); });
    QObject::connect(&notifier, &FreedesktopNotifier::permissionFailed, &notifier,
                     [](const QString &description) {
                         DebugLog::app().error(u"notification auth error: "_s + description);
                     });
    QObject::connect(&notifier, &FreedesktopNotifier::postFailed, &notifier, [](const QString &description) {
        DebugLog::app().error(u"notification schedule failed: "_s + description);
    });
    QObject::connect(&notifier, &FreedesktopNotifier::posted, &notifier, [](const QString &title) {
        if (DebugLog::isVerbose())
            DebugLog::app().debug(u"notification posted: "_s + title);
    });
}

} // namespace AppNotifier
