/*
 * Hands key combinations to the desktop portal and reports their presses, moving them to a
 * fallback service when the portal does not deliver. Registrations gather in m_registrations, and
 * a zero-length timer starts one exchange for them: createSession(), then bind(), then bound(),
 * which settles each on the portal or the fallback. m_state tells a late answer whether it still
 * counts, and m_deadline limits the whole exchange. fallBack() is the one way into
 * State::fallenBack, and nothing here leaves that state, so later registrations go straight to the
 * fallback.
 */
#include "PortalHotKeyService.h"

#include "LogSink.h"
#include "ModifierNames.h"
#include "PortalRequest.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;

// A portal that is D-Bus activated may take a moment to answer the first question.
constexpr int kProbeTimeoutMs = 3000;
// Bounds how long destruction can be held up by a portal that does not answer.
constexpr int kCloseTimeoutMs = 1000;

// An empty result means the key has no name here, and registerHotKey() then refuses the
// combination. Letters and digits are found by their offset in the range: Qt::Key_C is two past
// Qt::Key_A and gives "c".
QString keyName(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(u'0' + (key - Qt::Key_0)));
    // The offset is made one-based: Qt::Key_F5 is four past Qt::Key_F1 and gives "F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return u"F"_s + QString::number(key - Qt::Key_F1 + 1);
    if (key == Qt::Key_Space)
        return u"space"_s;
    return {};
}

} // namespace

PortalHotKeyService::PortalHotKeyService(const QDBusConnection &connection, LogSink &log,
                                         HotKeyService *fallback, QObject *parent, int exchangeTimeoutMs)
    : HotKeyService(parent)
    , m_connection(connection)
    , m_log(log)
    , m_fallback(fallback)
    , m_exchangeTimeoutMs(exchangeTimeoutMs)
{
    registerPortalShortcutTypes();
    // The slots' D-Bus types must be known before the first connection of the process looks them up.
    qRegisterMetaType<QDBusObjectPath>();
    qRegisterMetaType<QVariantMap>();
    // Owning the fallback ties its lifetime to this object, and passing its signal on lets
    // listeners connect here alone, whichever way a press came in.
    if (m_fallback) {
        m_fallback->setParent(this);
        connect(m_fallback, &HotKeyService::pressed, this, &HotKeyService::pressed);
    }
    // Both signals come from the portal's one fixed path, not from a session's own, so each slot
    // compares the session path itself.
    m_connection.connect(kService, kPath, kInterface, u"Activated"_s, this,
                         SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    m_connection.connect(kService, kPath, kInterface, u"ShortcutsChanged"_s, this,
                         SLOT(shortcutsChanged(QDBusMessage)));
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        fallBack(u"global hot keys: no answer from the desktop portal within %1 s"_s.arg(m_exchangeTimeoutMs /
                                                                                         1000.0));
    });
}

QString PortalHotKeyService::sessionToken()
{
    return u"Kestrane"_s;
}

PortalHotKeyService::~PortalHotKeyService()
{
    // A session given up for the fallback was closed then.
    if (m_session.isEmpty() || m_state == State::fallenBack || !m_connection.isConnected())
        return;
    // Waited for briefly: the process may end right after, before a queued message leaves.
    const QDBusMessage close =
        QDBusMessage::createMethodCall(kService, m_session, u"org.freedesktop.portal.Session"_s, u"Close"_s);
    m_connection.call(close, QDBus::Block, kCloseTimeoutMs);
}

// Reads the interface's version but looks only at whether a reply came: the number is ignored, and
// an error or a timeout counts as not offered. The calling thread is blocked for up to
// kProbeTimeoutMs.
bool PortalHotKeyService::isOffered(const QDBusConnection &connection)
{
    if (!connection.isConnected())
        return false;
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, kPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << kInterface << u"version"_s;
    const QDBusMessage reply = connection.call(get, QDBus::Block, kProbeTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

QString PortalHotKeyService::preferredTrigger(QKeyCombination combination)
{
    const QString key = keyName(combination.key());
    if (key.isEmpty())
        return {};
    static const ModifierNames names{u"CTRL"_s, u"ALT"_s, u"SHIFT"_s, u"LOGO"_s};
    QStringList parts = names.held(combination.keyboardModifiers());
    parts.append(key);
    return parts.join(u'+');
}

// True means accepted, not bound. Until the portal is given up, the outcome is known only after
// the exchange, and a failure there reaches the log, not the caller. In State::fallenBack the
// fallback answers at once, and a combination it refuses is not stored.
bool PortalHotKeyService::registerHotKey(quint32 signature, quint32 id, QKeyCombination combination,
                                         const Label &label)
{
    if (preferredTrigger(combination).isEmpty())
        return false;
    Registration registration{signature, id, combination, label, label.name};
    // The portal names a pressed shortcut by this id, so it must not be empty: without a label
    // name, id 7 becomes "hotkey-7".
    if (registration.shortcutId.isEmpty())
        registration.shortcutId = u"hotkey-%1"_s.arg(id);
    if (m_state == State::fallenBack) {
        // Runs before the append because it sets the route on this local object, and the list
        // keeps a copy.
        if (!takeByFallback(registration))
            return false;
        m_registrations.append(registration);
        return true;
    }
    m_registrations.append(registration);
    scheduleExchange();
    return true;
}

void PortalHotKeyService::unregisterHotKey(quint32 signature, quint32 id)
{
    // The portal has no unbinding: a press of a forgotten shortcut is simply not reported.
    const bool wasX11 = needsX11Window();
    // needsX11Window() depends on this list and on the fallback, and both change here; its earlier
    // answer is therefore taken first and compared after both steps.
    m_registrations.removeIf([&](const Registration &registration) {
        return registration.signature == signature && registration.id == id;
    });
    if (m_fallback)
        m_fallback->unregisterHotKey(signature, id);
    if (wasX11 != needsX11Window())
        Q_EMIT needsX11WindowChanged();
}

// Known only for presses through the fallback; activated() does not keep the timestamp it
// receives.
quint32 PortalHotKeyService::lastPressTimestamp() const
{
    return m_fallback ? m_fallback->lastPressTimestamp() : 0;
}

// Both conditions must hold: the fallback asks for a window, and at least one registration is
// routed to it. A fallback standing by unused asks for nothing.
bool PortalHotKeyService::needsX11Window() const
{
    if (!m_fallback || !m_fallback->needsX11Window())
        return false;
    return std::any_of(
        m_registrations.cbegin(), m_registrations.cend(),
        [](const Registration &registration) { return registration.route == Route::fallback; });
}

void PortalHotKeyService::scheduleExchange()
{
    // The registrations of one start-up go out together, in the session's request and in one binding.
    if (m_exchangePending)
        return;
    // The timer fires once control is back in the event loop, so three keys registered in a row
    // make one exchange with three shortcuts. The callback clears the flag first, so a later
    // registration can schedule again.
    m_exchangePending = true;
    QTimer::singleShot(0, this, [this] {
        m_exchangePending = false;
        if (m_state == State::idle)
            createSession();
        else if (m_state == State::ready)
            bind();
        // While a step is under way, its answer looks for registrations that came meanwhile.
    });
}

// Registrations on the fallback, or on no route, are left out in both modes. With onlyAwaiting,
// those already bound through the portal are left out too; bind() passes false, so a later binding
// repeats them beside the new ones.
PortalShortcutList PortalHotKeyService::shortcutsOf(bool onlyAwaiting) const
{
    PortalShortcutList shortcuts;
    for (const Registration &registration : m_registrations) {
        if (registration.route == Route::fallback || registration.route == Route::none)
            continue;
        if (onlyAwaiting && registration.route != Route::awaitingPortal)
            continue;
        PortalShortcut shortcut;
        shortcut.id = registration.shortcutId;
        shortcut.properties.insert(u"description"_s, registration.label.description.isEmpty()
                                                         ? registration.shortcutId
                                                         : registration.label.description);
        shortcut.properties.insert(u"preferred_trigger"_s, preferredTrigger(registration.combination));
        shortcuts.append(shortcut);
    }
    return shortcuts;
}

void PortalHotKeyService::createSession()
{
    m_state = State::creatingSession;
    // Keeps running into bind(), so the session's request and the first binding share this one
    // limit.
    m_deadline.start(m_exchangeTimeoutMs);
    // Marks the registrations this request carries. One that arrives before the answer is picked
    // up by bind().
    for (Registration &registration : m_registrations)
        registration.inFlight = registration.route == Route::awaitingPortal;
    QVariantMap options;
    options.insert(u"session_handle_token"_s, sessionToken());
    options.insert(u"shortcuts"_s, QVariant::fromValue(shortcutsOf(true)));
    // A request deletes itself after its answer; m_request is a QPointer and then reads as null.
    m_request = new PortalRequest(m_connection, kInterface, u"CreateSession"_s, {}, options,
                                  m_exchangeTimeoutMs, this);
    connect(m_request, &PortalRequest::finished, this,
            [this](uint response, const QVariantMap &results, const QString &error) {
                const QVariant handle = results.value(u"session_handle"_s);
                // The handle is taken as an object path or as a string. A missing one ends up
                // empty, which counts as a refusal below even with response 0.
                const QString session = handle.canConvert<QDBusObjectPath>()
                                            ? handle.value<QDBusObjectPath>().path()
                                            : handle.toString();
                if (m_state != State::creatingSession) {
                    // The keys went elsewhere meanwhile: a session that comes now is of no use.
                    if (!session.isEmpty())
                        closeSession(session);
                    return;
                }
                if (response != 0 || session.isEmpty()) {
                    // Error text exists only when the call itself failed; a refusal by the portal
                    // brings just its code, logged for example as "no session (response 2)".
                    fallBack(u"global hot keys refused by the desktop portal: no session ("_s +
                             (error.isEmpty() ? u"response %1"_s.arg(response) : error) + u')');
                    return;
                }
                m_session = session;
                bind();
            });
}

void PortalHotKeyService::bind()
{
    m_state = State::binding;
    // After createSession() the deadline is still running and is left alone. A later binding,
    // started from State::ready, finds it stopped by bound() and gets a full period of its own.
    if (!m_deadline.isActive())
        m_deadline.start(m_exchangeTimeoutMs);
    for (Registration &registration : m_registrations) {
        if (registration.route == Route::awaitingPortal)
            registration.inFlight = true;
    }
    const QVariantList arguments{QVariant::fromValue(QDBusObjectPath(m_session)),
                                 QVariant::fromValue(shortcutsOf(false)), QString()};
    m_request = new PortalRequest(m_connection, kInterface, u"BindShortcuts"_s, arguments, {},
                                  m_exchangeTimeoutMs, this);
    connect(m_request, &PortalRequest::finished, this,
            [this](uint response, const QVariantMap &results, const QString &error) {
                // The state has changed only if fallBack() ran meanwhile, and the registrations
                // have then already been handed over.
                if (m_state != State::binding)
                    return;
                if (response != 0) {
                    fallBack(u"global hot keys refused by the desktop portal: binding refused ("_s +
                             (error.isEmpty() ? u"response %1"_s.arg(response) : error) + u')');
                    return;
                }
                // The list sits in the map still marshalled, so qdbus_cast unpacks it. A missing
                // entry gives an empty list, and bound() then offers everything in flight to the
                // fallback.
                bound(qdbus_cast<PortalShortcutList>(results.value(u"shortcuts"_s)));
            });
}

// Settles each registration in flight: one listed with a trigger becomes Route::portal, the others
// go to takeByFallback(). Those bound earlier are not in flight and keep their route.
void PortalHotKeyService::bound(const PortalShortcutList &shortcuts)
{
    m_deadline.stop();
    m_state = State::ready;
    const bool wasX11 = needsX11Window();
    PortalShortcutList taken;
    bool awaiting = false;
    for (Registration &registration : m_registrations) {
        if (!registration.inFlight) {
            // Still awaiting but not in flight means it was registered after bind() had sent its
            // list, so it needs another round.
            awaiting = awaiting || registration.route == Route::awaitingPortal;
            continue;
        }
        registration.inFlight = false;
        const auto found = std::find_if(shortcuts.cbegin(), shortcuts.cend(), [&](const PortalShortcut &s) {
            return s.id == registration.shortcutId;
        });
        // A desktop answers success for a shortcut it did not bind, without it or without a trigger: its
        // combination would be dead, so it is taken the other way.
        const QString trigger = found == shortcuts.cend()
                                    ? QString()
                                    : found->properties.value(u"trigger_description"_s).toString();
        if (!trigger.isEmpty()) {
            registration.route = Route::portal;
            taken.append(*found);
            continue;
        }
        const bool fallbackTook = takeByFallback(registration);
        m_log.write(LogSink::Level::error, u"app"_s,
                    u"global hot key "_s + registration.shortcutId +
                        (found == shortcuts.cend() ? u" not bound by the desktop portal"_s
                                                   : u" bound by the desktop portal without a trigger"_s) +
                        (fallbackTook ? u"; taken as an X11 key grab instead"_s
                                      : u"; it cannot be taken as an X11 key grab either"_s));
    }
    if (!taken.isEmpty())
        m_log.write(LogSink::Level::info, u"app"_s,
                    u"global hot keys through the desktop portal: "_s + triggersOf(taken));
    if (wasX11 != needsX11Window())
        Q_EMIT needsX11WindowChanged();
    // The state is ready by now, so the next exchange goes straight to bind() on the same session.
    if (awaiting)
        scheduleExchange();
}

// Final for the registration: it ends on Route::fallback or Route::none, and nothing here moves it
// back to the portal. Without a fallback service the result is false.
bool PortalHotKeyService::takeByFallback(Registration &registration)
{
    const bool taken = m_fallback && m_fallback->registerHotKey(registration.signature, registration.id,
                                                                registration.combination, registration.label);
    registration.route = taken ? Route::fallback : Route::none;
    registration.inFlight = false;
    return taken;
}

// Sends without waiting for an answer, unlike the destructor, so the event loop is not held up.
void PortalHotKeyService::closeSession(const QString &path)
{
    m_connection.call(
        QDBusMessage::createMethodCall(kService, path, u"org.freedesktop.portal.Session"_s, u"Close"_s),
        QDBus::NoBlock);
}

// Log text such as "play=Ctrl+P, hotkey-3=(none)"; an empty list reads "(none)".
QString PortalHotKeyService::triggersOf(const PortalShortcutList &shortcuts)
{
    QStringList parts;
    for (const PortalShortcut &shortcut : shortcuts) {
        const QString trigger = shortcut.properties.value(u"trigger_description"_s).toString();
        parts.append(shortcut.id + u'=' + (trigger.isEmpty() ? u"(none)"_s : trigger));
    }
    return parts.isEmpty() ? u"(none)"_s : parts.join(u", "_s);
}

void PortalHotKeyService::fallBack(const QString &why)
{
    const bool wasX11 = needsX11Window();
    // Set before the request and session are closed, so an answer or press that still arrives is
    // recognised as late.
    m_state = State::fallenBack;
    m_deadline.stop();
    // The portal may still answer; the request stays to hear it, and a session it brings is closed then.
    if (m_request)
        m_request->close();
    if (!m_session.isEmpty())
        closeSession(m_session);
    QString message = why;
    int moved = 0;
    int taken = 0;
    // Shortcuts bound earlier move too, since the session they depend on is being closed. With two
    // bound, one waiting and one refused by the fallback, moved is 3 and taken is 2.
    for (Registration &registration : m_registrations) {
        if (registration.route != Route::awaitingPortal && registration.route != Route::portal)
            continue;
        ++moved;
        if (takeByFallback(registration))
            ++taken;
    }
    if (m_fallback)
        message += u"; %1 of %2 taken as X11 key grabs instead"_s.arg(taken).arg(moved);
    m_log.write(LogSink::Level::error, u"app"_s, message);
    if (wasX11 != needsX11Window())
        Q_EMIT needsX11WindowChanged();
}

// Reports a press only for a registration on Route::portal; one that moved to the fallback is
// reported by that service instead.
void PortalHotKeyService::activated(const QDBusObjectPath &session, const QString &shortcutId, qulonglong,
                                    const QVariantMap &)
{
    if (m_state == State::fallenBack || session.path() != m_session)
        return;
    for (const Registration &registration : std::as_const(m_registrations)) {
        if (registration.route == Route::portal && registration.shortcutId == shortcutId) {
            Q_EMIT pressed(registration.signature, registration.id);
            return;
        }
    }
}

void PortalHotKeyService::shortcutsChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    // The size is tested first because both at() calls need their entry to exist.
    if (m_state == State::fallenBack || arguments.size() < 2 ||
        qdbus_cast<QDBusObjectPath>(arguments.at(0)).path() != m_session)
        return;
    const auto shortcuts = qdbus_cast<PortalShortcutList>(arguments.at(1));
    // The new triggers are only logged; routes and registrations stay as they are.
    m_log.write(LogSink::Level::info, u"app"_s,
                u"global hot keys changed in the desktop's settings: "_s + triggersOf(shortcuts));
}
