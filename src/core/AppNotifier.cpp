#include "AppNotifier.h"

#include "DebugLog.h"
#include "Notifier.h"

namespace {

// Stand-in until the desktop notification backend lands: it only logs what it would post.
class LoggingNotifier final : public Notifier
{
public:
    void requestPermissionIfNeeded() override {}
    void notify(const QString &title, const QString &, const QString &) override
    {
        DebugLog::app().debug(QStringLiteral("notification posted: ") + title);
    }
};

} // namespace

namespace AppNotifier {

Notifier &shared()
{
    static LoggingNotifier notifier;
    return notifier;
}

void requestPermissionIfNeeded() { shared().requestPermissionIfNeeded(); }

void notify(const QString &title, const QString &body, const QString &identifier)
{
    shared().notify(title, body, identifier);
}

} // namespace AppNotifier
