#include "X11HotKeyService.h"

#include "LogSink.h"
#include "ModifierNames.h"
#include "XcbXkb.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Keysyms from X11/keysymdef.h.
constexpr xcb_keysym_t keysymSpace = 0x20;
constexpr xcb_keysym_t keysymF1 = 0xffbe;

// The keys a global combination may use: letters, digits, F1 to F35 and Space. Letters are grabbed by their
// lower-case keysym, which is the one in the first column of the keyboard map.
xcb_keysym_t keysymFor(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<xcb_keysym_t>('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<xcb_keysym_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return keysymF1 + static_cast<xcb_keysym_t>(key - Qt::Key_F1);
    if (key == Qt::Key_Space)
        return keysymSpace;
    return 0;
}

QList<xcb_keycode_t> keycodesFor(xcb_key_symbols_t *symbols, xcb_keysym_t keysym)
{
    QList<xcb_keycode_t> keycodes;
    xcb_keycode_t *found = symbols ? xcb_key_symbols_get_keycode(symbols, keysym) : nullptr;
    for (const xcb_keycode_t *code = found; code && *code != XCB_NO_SYMBOL; ++code) {
        if (!keycodes.contains(*code))
            keycodes.append(*code);
    }
    std::free(found);
    return keycodes;
}

// A server that repeats a held key late under load must still not make a second press of it.
constexpr quint32 repeatSlackMs = 250;
// Another program may let a combination go at any time without a word; this is how soon it is noticed.
constexpr int retryIntervalMs = 30000;

constexpr uint16_t baseModifierParts = XCB_XKB_STATE_PART_MODIFIER_BASE;

QString describe(Qt::KeyboardModifiers modifiers, xcb_keysym_t keysym)
{
    static const ModifierNames names{u"Ctrl"_s, u"Alt"_s, u"Shift"_s, u"Super"_s};
    QStringList parts = names.held(modifiers);
    if (keysym >= keysymF1 && keysym < keysymF1 + 35)
        parts.append(u"F"_s + QString::number(keysym - keysymF1 + 1));
    else if (keysym == keysymSpace)
        parts.append(u"Space"_s);
    else
        parts.append(QString(QChar(static_cast<char16_t>(keysym))).toUpper());
    return parts.join(u'+');
}

} // namespace

X11HotKeyService::X11HotKeyService(const X11Connection &x11, LogSink &log, bool isXWayland, QObject *parent)
    : HotKeyService(parent)
    , m_x11(x11)
    , m_log(log)
    , m_symbols(xcb_key_symbols_alloc(x11.connection()))
    , m_masks(X11ModifierMasks::query(x11.connection(), m_symbols))
    , m_isXWayland(isXWayland)
{
    // Qt has already enabled XKB on its connection; its map events tell us when the keyboard changed, and
    // its state events when a modifier went up or down, wherever the keyboard focus is.
    const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(m_x11.connection(), &xcb_xkb_id);
    if (xkb && xkb->present) {
        m_xkbFirstEvent = xkb->first_event;
        xcb_xkb_select_events(m_x11.connection(), XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0,
                              XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, nullptr);
        xcb_flush(m_x11.connection());
    }
    readRepeatDelay();
    m_retry.setInterval(retryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &X11HotKeyService::retryHeld);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeyService::~X11HotKeyService()
{
    // The connection closes with the application; after that there is nothing left to ungrab.
    if (QCoreApplication::instance()) {
        for (Registration &registration : m_registrations)
            ungrab(registration);
        xcb_flush(m_x11.connection());
    }
    xcb_key_symbols_free(m_symbols);
}

bool X11HotKeyService::registerHotKey(quint32 signature, quint32 id, QKeyCombination combination,
                                      const Label &)
{
    Registration registration;
    registration.signature = signature;
    registration.id = id;
    registration.keysym = keysymFor(combination.key());
    registration.modifiers = combination.keyboardModifiers();
    if (registration.keysym == 0)
        return false;
    // One process holds a combination once: a second grab of our own would be silently merged with the first.
    const bool taken =
        std::any_of(m_registrations.cbegin(), m_registrations.cend(), [&](const Registration &r) {
            return (r.signature == signature && r.id == id) ||
                   (r.keysym == registration.keysym && r.modifiers == registration.modifiers);
        });
    if (taken || keycodesFor(m_symbols, registration.keysym).isEmpty())
        return false;
    const bool grabbed = grab(registration);
    m_registrations.push_back(registration);
    if (!grabbed) {
        m_log.write(LogSink::Level::error, u"app"_s,
                    u"global hot key "_s + describe(registration.modifiers, registration.keysym) +
                        u" is held by another program; Kestrane takes it once it is free"_s);
        updateRetryTimer();
    }
    return true;
}

void X11HotKeyService::unregisterHotKey(quint32 signature, quint32 id)
{
    auto found = std::find_if(m_registrations.begin(), m_registrations.end(),
                              [&](const Registration &r) { return r.signature == signature && r.id == id; });
    if (found == m_registrations.end())
        return;
    ungrab(*found);
    xcb_flush(m_x11.connection());
    m_registrations.erase(found);
    updateRetryTimer();
}

QList<X11HotKeyService::Grab> X11HotKeyService::plannedGrabs(const Registration &registration) const
{
    QList<Grab> grabs;
    const uint16_t state = m_masks.fromQt(registration.modifiers);
    for (xcb_keycode_t keycode : keycodesFor(m_symbols, registration.keysym)) {
        for (uint16_t locks : m_masks.lockCombinations())
            grabs.append({keycode, static_cast<uint16_t>(state | locks)});
    }
    return grabs;
}

bool X11HotKeyService::grab(Registration &registration)
{
    registration.state = m_masks.fromQt(registration.modifiers);
    registration.grabs.clear();
    const QList<Grab> planned = plannedGrabs(registration);
    if (planned.isEmpty())
        return false;

    // Checked requests: another client's grab of the same combination answers BadAccess.
    struct Pending
    {
        Grab grab;
        xcb_void_cookie_t cookie;
    };
    QList<Pending> pending;
    for (const Grab &grab : planned) {
        // owner_events false: the press is reported to the root window even when one of our own windows has
        // the focus, so it is always recognised as the hot key.
        pending.append({grab, xcb_grab_key_checked(m_x11.connection(), 0, m_x11.rootWindow(), grab.modifiers,
                                                   grab.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
    }
    bool refused = false;
    for (const Pending &request : pending) {
        if (xcb_generic_error_t *error = xcb_request_check(m_x11.connection(), request.cookie)) {
            refused = true;
            std::free(error);
        } else {
            registration.grabs.append(request.grab);
        }
    }
    if (refused) {
        ungrab(registration);
        xcb_flush(m_x11.connection());
        return false;
    }
    return true;
}

void X11HotKeyService::ungrab(Registration &registration)
{
    for (const Grab &grab : std::as_const(registration.grabs))
        xcb_ungrab_key(m_x11.connection(), grab.keycode, m_x11.rootWindow(), grab.modifiers);
    registration.grabs.clear();
    registration.isDown = false;
}

void X11HotKeyService::scheduleReload()
{
    // One change of the map arrives as a burst of core and XKB events; the grabs are made again once.
    if (std::exchange(m_reloadPending, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_reloadPending = false;
        reloadKeyboard();
    });
}

void X11HotKeyService::reloadKeyboard()
{
    xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_x11.connection());
    m_masks = X11ModifierMasks::query(m_x11.connection(), m_symbols);
    readRepeatDelay();
    const auto same = [](const Grab &a, const Grab &b) {
        return a.keycode == b.keycode && a.modifiers == b.modifiers;
    };
    for (Registration &registration : m_registrations) {
        const bool wasGrabbed = !registration.grabs.isEmpty();
        // Grabs the change did not touch stay as they are: letting them go for a moment would hand the
        // combination to any other program that tries it just then.
        const QList<Grab> planned = plannedGrabs(registration);
        if (wasGrabbed && std::equal(planned.cbegin(), planned.cend(), registration.grabs.cbegin(),
                                     registration.grabs.cend(), same))
            continue;
        // A keyboard change is also when another program may have let its grabs go.
        ungrab(registration);
        grab(registration);
        reportGrab(registration, wasGrabbed);
    }
    xcb_flush(m_x11.connection());
    updateRetryTimer();
}

void X11HotKeyService::retryHeld()
{
    for (Registration &registration : m_registrations) {
        if (registration.grabs.isEmpty() && grab(registration))
            reportGrab(registration, false);
    }
    xcb_flush(m_x11.connection());
    updateRetryTimer();
}

void X11HotKeyService::reportGrab(const Registration &registration, bool wasGrabbed)
{
    const bool isGrabbed = !registration.grabs.isEmpty();
    if (wasGrabbed == isGrabbed)
        return;
    const QString combination = describe(registration.modifiers, registration.keysym);
    if (isGrabbed)
        m_log.write(LogSink::Level::info, u"app"_s,
                    u"global hot key "_s + combination + u" taken: it is free now"_s);
    else
        m_log.write(
            LogSink::Level::error, u"app"_s,
            u"global hot key "_s + combination +
                u" lost after a keyboard change: another program holds it; Kestrane takes it once it is "
                u"free"_s);
}

void X11HotKeyService::updateRetryTimer()
{
    const bool anyHeld = std::any_of(m_registrations.cbegin(), m_registrations.cend(),
                                     [](const Registration &r) { return r.grabs.isEmpty(); });
    if (!anyHeld)
        m_retry.stop();
    else if (!m_retry.isActive())
        m_retry.start();
}

void X11HotKeyService::readRepeatDelay()
{
    xcb_connection_t *connection = m_x11.connection();
    if (!m_xkbFirstEvent)
        return;
    xcb_xkb_get_controls_reply_t *controls = xcb_xkb_get_controls_reply(
        connection, xcb_xkb_get_controls(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    if (controls && controls->repeatDelay > 0)
        m_repeatDelay = controls->repeatDelay;
    std::free(controls);
}

void X11HotKeyService::handleKey(const xcb_key_press_event_t *event, bool isPress)
{
    if (event->event != m_x11.rootWindow())
        return;
    if (!isPress) {
        for (Registration &registration : m_registrations) {
            if (registration.isDown && registration.downKeycode == event->detail) {
                registration.isDown = false;
                registration.lastRelease = event->time;
            }
        }
        return;
    }
    const uint16_t state = m_masks.significant(event->state);
    for (Registration &registration : m_registrations) {
        const bool matches = registration.state == state &&
                             std::any_of(registration.grabs.cbegin(), registration.grabs.cend(),
                                         [&](const Grab &grab) { return grab.keycode == event->detail; });
        if (!matches)
            continue;
        // A held key repeats as further presses (with XKB's detectable repeat) or as release and press pairs
        // that share one timestamp (without it); neither is a new press. Its release may never reach this
        // client (the focus moved while the grab was active, or the compositor took the keyboard away from
        // XWayland), so "down" expires: a held key repeats within the repeat delay, a press after a longer
        // pause is the user's.
        const bool sameKey = registration.downKeycode == event->detail;
        const bool heldSincePrevious =
            registration.isDown && sameKey &&
            event->time - registration.lastKeyTime <= m_repeatDelay + repeatSlackMs;
        const bool isRepeat = heldSincePrevious || (sameKey && registration.lastRelease == event->time);
        registration.isDown = true;
        registration.downKeycode = event->detail;
        registration.lastKeyTime = event->time;
        if (isRepeat)
            return;
        m_lastPressTimestamp = event->time;
        Q_EMIT pressed(registration.signature, registration.id);
        return;
    }
}

bool X11HotKeyService::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        handleKey(reinterpret_cast<const xcb_key_press_event_t *>(event), type == XCB_KEY_PRESS);
        break;
    case XCB_MAPPING_NOTIFY: {
        const auto *mapping = reinterpret_cast<const xcb_mapping_notify_event_t *>(event);
        if (mapping->request == XCB_MAPPING_KEYBOARD || mapping->request == XCB_MAPPING_MODIFIER)
            scheduleReload();
        break;
    }
    default:
        if (m_xkbFirstEvent && type == m_xkbFirstEvent) {
            // The second byte of every XKB event names its kind.
            const uint8_t xkbType = reinterpret_cast<const uint8_t *>(event)[1];
            if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) {
                scheduleReload();
            } else if (xkbType == XCB_XKB_STATE_NOTIFY) {
                // A modifier that went up or down ends any hold of a combination: a repeat never comes with
                // a change of the modifiers, so the next press is the user's, wherever the release went.
                const auto *state = reinterpret_cast<const xcb_xkb_state_notify_event_t *>(event);
                if (state->changed & baseModifierParts) {
                    for (Registration &registration : m_registrations)
                        registration.isDown = false;
                }
            }
        }
        break;
    }
    // Qt sees every event too: it keeps the key's timestamp as its latest user time, which its window
    // activation requests then carry.
    return false;
}
