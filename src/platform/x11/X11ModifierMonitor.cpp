#include "X11ModifierMonitor.h"

#include "XcbXkb.h"

#include <QCoreApplication>
#include <QTimer>
#include <utility>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr uint16_t modifierParts = XCB_XKB_STATE_PART_MODIFIER_STATE | XCB_XKB_STATE_PART_MODIFIER_BASE |
                                   XCB_XKB_STATE_PART_MODIFIER_LATCH | XCB_XKB_STATE_PART_MODIFIER_LOCK;

} // namespace

X11ModifierMonitor::X11ModifierMonitor(const X11Connection &x11, QObject *parent)
    : ModifierMonitor(parent)
    , m_x11(x11)
{
    const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(m_x11.connection(), &xcb_xkb_id);
    if (!xkb || !xkb->present)
        return;
    m_xkbFirstEvent = xkb->first_event;
    // Qt selects state events on its connection already; selecting them here again only makes sure, and
    // leaves the other XKB events Qt asked for as they are.
    xcb_xkb_select_events(m_x11.connection(), XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0,
                          XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, nullptr);
    xcb_flush(m_x11.connection());
    reloadMasks();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

void X11ModifierMonitor::scheduleReload()
{
    // One change of the map arrives as a burst of core and XKB events; read it once.
    if (std::exchange(m_reloadPending, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_reloadPending = false;
        reloadMasks();
    });
}

void X11ModifierMonitor::reloadMasks()
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_x11.connection());
    m_masks = X11ModifierMasks::query(m_x11.connection(), symbols);
    xcb_key_symbols_free(symbols);
}

bool X11ModifierMonitor::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        scheduleReload();
        return false;
    }
    if (type != m_xkbFirstEvent)
        return false;
    const uint8_t xkbType = reinterpret_cast<const uint8_t *>(event)[1];
    if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) {
        scheduleReload();
    } else if (xkbType == XCB_XKB_STATE_NOTIFY) {
        const auto *state = reinterpret_cast<const xcb_xkb_state_notify_event_t *>(event);
        if (state->changed & modifierParts)
            Q_EMIT modifiersChanged(m_masks.toQt(state->mods));
    }
    // Qt keeps its own keyboard state from the same events.
    return false;
}
