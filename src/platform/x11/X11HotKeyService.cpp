#include "X11HotKeyService.h"

#include "LogSink.h"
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

} // namespace

X11HotKeyService::X11HotKeyService(const X11Connection &x11, LogSink &log, QObject *parent)
    : HotKeyService(parent)
    , m_x11(x11)
    , m_log(log)
    , m_symbols(xcb_key_symbols_alloc(x11.connection()))
    , m_masks(X11ModifierMasks::query(x11.connection(), m_symbols))
{
    // Qt has already enabled XKB on its connection; its map events tell us when the keyboard changed.
    const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(m_x11.connection(), &xcb_xkb_id);
    if (xkb && xkb->present)
        m_xkbFirstEvent = xkb->first_event;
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
    if (taken || !grab(registration))
        return false;
    m_registrations.push_back(registration);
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
}

bool X11HotKeyService::grab(Registration &registration)
{
    registration.state = m_masks.fromQt(registration.modifiers);
    registration.grabs.clear();
    const QList<xcb_keycode_t> keycodes = keycodesFor(m_symbols, registration.keysym);
    if (keycodes.isEmpty())
        return false;

    // Checked requests: another client's grab of the same combination answers BadAccess.
    struct Pending
    {
        Grab grab;
        xcb_void_cookie_t cookie;
    };
    QList<Pending> pending;
    for (xcb_keycode_t keycode : keycodes) {
        for (uint16_t locks : m_masks.lockCombinations()) {
            const Grab grab{keycode, static_cast<uint16_t>(registration.state | locks)};
            // owner_events false: the press is reported to the root window even when one of our own windows
            // has the focus, so it is always recognised as the hot key.
            pending.append(
                {grab, xcb_grab_key_checked(m_x11.connection(), 0, m_x11.rootWindow(), grab.modifiers,
                                            keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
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
    for (Registration &registration : m_registrations)
        ungrab(registration);
    xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_x11.connection());
    m_masks = X11ModifierMasks::query(m_x11.connection(), m_symbols);
    for (Registration &registration : m_registrations) {
        if (!grab(registration))
            m_log.write(LogSink::Level::error, u"app"_s,
                        u"hot key lost after a keyboard change: another program holds it"_s);
    }
    xcb_flush(m_x11.connection());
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
        // that share one timestamp (without it); neither is a new press.
        const bool isRepeat = registration.isDown || (registration.downKeycode == event->detail &&
                                                      registration.lastRelease == event->time);
        registration.isDown = true;
        registration.downKeycode = event->detail;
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
            if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
                scheduleReload();
        }
        break;
    }
    // Qt sees every event too: it keeps the key's timestamp as its latest user time, which its window
    // activation requests then carry.
    return false;
}
