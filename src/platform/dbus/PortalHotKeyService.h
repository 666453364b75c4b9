#pragma once

#include "HotKeyService.h"
#include "PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QPointer>
#include <QTimer>

class LogSink;
class PortalRequest;
class QDBusMessage;

// Global keys through the desktop portal's org.freedesktop.portal.GlobalShortcuts, the way a Wayland
// session offers them to every application: one session under a token that stays the same from run to
// run, every combination given with its stable name, its description and the preferred trigger both when
// the session is made and in the binding (desktops differ in which of the two they read), and the portal's
// Activated reported as a press. A combination the desktop gives no trigger, a refusal, or an exchange
// that does not end in time sends the combinations concerned to the fallback service (the X11 grabs
// through XWayland), if there is one, and says so in the log.
class PortalHotKeyService final : public HotKeyService
{
    Q_OBJECT

public:
    // Longer than the portal's own wait for its backend at each of the two steps, so a slow desktop still
    // answers before the fallback takes over.
    static constexpr int defaultExchangeTimeoutMs = 60000;

    // `fallback` may be null; the service takes it as a child.
    PortalHotKeyService(const QDBusConnection &connection, LogSink &log, HotKeyService *fallback,
                        QObject *parent = nullptr, int exchangeTimeoutMs = defaultExchangeTimeoutMs);
    // Closes the session, so the desktop forgets the bindings at once rather than when the bus notices.
    ~PortalHotKeyService() override;

    // Whether the session bus's portal has the GlobalShortcuts interface; asks and waits briefly.
    static bool isOffered(const QDBusConnection &connection);
    // "CTRL+ALT+LOGO+p": the combination in the notation of the freedesktop shortcut format.
    static QString preferredTrigger(QKeyCombination combination);
    // The session's handle token. A desktop may keep the user's triggers in a record named after it, so it
    // never changes: a new token at every start would leave the old record holding the keys.
    static QString sessionToken();

    bool registerHotKey(quint32 signature, quint32 id, QKeyCombination combination,
                        const Label &label) override;
    void unregisterHotKey(quint32 signature, quint32 id) override;
    quint32 lastPressTimestamp() const override;
    bool needsX11Window() const override;

private Q_SLOTS:
    void activated(const QDBusObjectPath &session, const QString &shortcutId, qulonglong timestamp,
                   const QVariantMap &options);
    // Taken as a whole message: the shortcut list is a structure of this file's own.
    void shortcutsChanged(const QDBusMessage &message);

private:
    // Where a combination's presses come from.
    enum class Route { awaitingPortal, portal, fallback, none };
    struct Registration
    {
        quint32 signature = 0;
        quint32 id = 0;
        QKeyCombination combination;
        Label label;
        QString shortcutId;
        Route route = Route::awaitingPortal;
        // Part of the binding under way.
        bool inFlight = false;
    };
    enum class State { idle, creatingSession, binding, ready, fallenBack };

    void scheduleExchange();
    void createSession();
    void bind();
    void bound(const PortalShortcutList &shortcuts);
    // Gives up on the portal for every combination still waiting for it or bound through it.
    void fallBack(const QString &why);
    bool takeByFallback(Registration &registration);
    void closeSession(const QString &path);
    PortalShortcutList shortcutsOf(bool onlyAwaiting) const;
    static QString triggersOf(const PortalShortcutList &shortcuts);

    QDBusConnection m_connection;
    LogSink &m_log;
    QPointer<HotKeyService> m_fallback;
    QList<Registration> m_registrations;
    QString m_session;
    State m_state = State::idle;
    bool m_exchangePending = false;
    int m_exchangeTimeoutMs;
    // One deadline for the whole exchange, from the session's request to the binding's answer.
    QTimer m_deadline;
    QPointer<PortalRequest> m_request;
};
