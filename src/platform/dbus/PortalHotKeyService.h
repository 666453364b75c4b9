#pragma once

#include "HotKeyService.h"
#include "PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QPointer>

class LogSink;
class QDBusMessage;

// Global keys through the desktop portal's org.freedesktop.portal.GlobalShortcuts, the way a Wayland
// session offers them to every application: one session, every combination bound under its stable name
// with its description and the preferred trigger, and the portal's Activated reported as a press. The
// desktop may let the user pick another trigger; that is logged. When the portal refuses the session or the
// binding, the combinations go to the fallback service (the X11 grabs through XWayland), if there is one.
class PortalHotKeyService final : public HotKeyService
{
    Q_OBJECT

public:
    // `fallback` may be null; the service takes it as a child.
    PortalHotKeyService(const QDBusConnection &connection, LogSink &log, HotKeyService *fallback,
                        QObject *parent = nullptr);
    // Closes the session, so the desktop forgets the bindings at once rather than when the bus notices.
    ~PortalHotKeyService() override;

    // Whether the session bus's portal has the GlobalShortcuts interface; asks and waits briefly.
    static bool isOffered(const QDBusConnection &connection);
    // "CTRL+ALT+LOGO+p": the combination in the notation of the freedesktop shortcut format.
    static QString preferredTrigger(QKeyCombination combination);

    bool registerHotKey(quint32 signature, quint32 id, QKeyCombination combination,
                        const Label &label) override;
    void unregisterHotKey(quint32 signature, quint32 id) override;
    quint32 lastPressTimestamp() const override;

private Q_SLOTS:
    void activated(const QDBusObjectPath &session, const QString &shortcutId, qulonglong timestamp,
                   const QVariantMap &options);
    // Taken as a whole message: the shortcut list is a structure of this file's own.
    void shortcutsChanged(const QDBusMessage &message);

private:
    struct Registration
    {
        quint32 signature = 0;
        quint32 id = 0;
        QKeyCombination combination;
        Label label;
        QString shortcutId;
    };
    enum class State { creatingSession, ready, refused };

    void createSession();
    void scheduleBind();
    void bind();
    void refuse(const QString &reason);
    static QString triggersOf(const PortalShortcutList &shortcuts);

    QDBusConnection m_connection;
    LogSink &m_log;
    QPointer<HotKeyService> m_fallback;
    QList<Registration> m_registrations;
    QString m_session;
    State m_state = State::creatingSession;
    bool m_bindPending = false;
};
