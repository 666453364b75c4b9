#include "X11PanelWindowHints.h"

#include <QByteArray>
#include <QList>
#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

// xcb hands out replies from malloc, so they are released with free() and not delete. The early
// returns in apply() rely on this.
template<typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// `data` may hold at most five values, the size of data32; the loop does not check. Slots left out
// stay zero because the event is zero-initialised. The message is only queued, so the caller has
// to flush.
void sendToRoot(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (uint32_t value : data)
        event.data.data32[i++] = value;
    // The event goes to the root window, where the window manager listens with these two masks;
    // the window it is about is named only inside the event.
    xcb_send_event(c, false, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
// Adding is harmless when the state is already set, whereas a toggle would take it away again.
constexpr uint32_t kAddState = 1;
constexpr uint32_t kSourceApplication = 1;

} // namespace

X11PanelWindowHints::X11PanelWindowHints(const X11Connection &x11)
    : m_x11(x11)
{
    // Asked for before the panel is shown, where each name on its own would cost a round trip.
    m_x11.internAtoms({"_NET_WM_STATE", "_NET_WM_DESKTOP", "_NET_WM_STATE_STICKY",
                       "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_RESTACK_WINDOW",
                       compositingSelection()});
}

QByteArray X11PanelWindowHints::compositingSelection() const
{
    return "_NET_WM_CM_S" + QByteArray::number(m_x11.screenNumber());
}

void X11PanelWindowHints::applyPanelHints(quintptr windowId)
{
    apply(windowId, true);
}

void X11PanelWindowHints::applyAllDesktopsHint(quintptr windowId)
{
    apply(windowId, false);
}

void X11PanelWindowHints::apply(quintptr windowId, bool panel)
{
    if (windowId == 0)
        return;
    xcb_connection_t *c = m_x11.connection();
    const auto window = static_cast<xcb_window_t>(windowId);
    const xcb_atom_t netWmState = m_x11.atom("_NET_WM_STATE");
    const xcb_atom_t netWmDesktop = m_x11.atom("_NET_WM_DESKTOP");
    QList<xcb_atom_t> wanted = {m_x11.atom("_NET_WM_STATE_STICKY")};
    if (panel)
        wanted += {m_x11.atom("_NET_WM_STATE_SKIP_TASKBAR"), m_x11.atom("_NET_WM_STATE_SKIP_PAGER")};

    // Before the window manager manages the window the client owns these properties and writes them;
    // afterwards it asks the window manager. Both are sent, because a window being mapped right now may be
    // on either side of that line; a manager ignores requests for windows it does not manage yet.
    // Both asked at once: one round trip, and the states are dropped unread when the window is managed.
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(c, window);
    const xcb_get_property_cookie_t statesCookie =
        xcb_get_property(c, false, window, netWmState, XCB_ATOM_ATOM, 0, 1024);
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    if (!attributes || attributes->map_state == XCB_MAP_STATE_VIEWABLE)
        xcb_discard_reply(c, statesCookie.sequence);
    if (!attributes)
        return;
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        QList<xcb_atom_t> states;
        const Reply<xcb_get_property_reply_t> current(xcb_get_property_reply(c, statesCookie, nullptr));
        if (current && current->format == 32 && current->type == XCB_ATOM_ATOM) {
            const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(current.get()));
            const int count = xcb_get_property_value_length(current.get()) / 4;
            for (int i = 0; i < count; ++i)
                states.append(data[i]);
        }
        for (xcb_atom_t state : wanted) {
            if (!states.contains(state))
                states.append(state);
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(states.size()), states.constData());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmDesktop, XCB_ATOM_CARDINAL, 32, 1,
                            &kAllDesktops);
    }
    const xcb_window_t root = m_x11.rootWindow();
    // Each request carries at most two states.
    for (qsizetype i = 0; i < wanted.size(); i += 2) {
        sendToRoot(
            c, root, window, netWmState,
            {kAddState, wanted.at(i), i + 1 < wanted.size() ? wanted.at(i + 1) : 0, kSourceApplication, 0});
    }
    sendToRoot(c, root, window, netWmDesktop, {kAllDesktops, kSourceApplication, 0, 0, 0});
    xcb_flush(c);
}

void X11PanelWindowHints::raiseWithoutFocus(quintptr windowId)
{
    if (windowId == 0)
        return;
    // _NET_RESTACK_WINDOW from a pager: above every sibling, and no reason for the manager to move the
    // focus, as some do for a window that raises itself with a plain ConfigureWindow. Mutter takes it;
    // xfwm4 leaves the window where it is.
    constexpr uint32_t kSourcePager = 2;
    constexpr uint32_t kStackAbove = 0;
    sendToRoot(m_x11.connection(), m_x11.rootWindow(), static_cast<xcb_window_t>(windowId),
               m_x11.atom("_NET_RESTACK_WINDOW"), {kSourcePager, XCB_WINDOW_NONE, kStackAbove, 0, 0});
    xcb_flush(m_x11.connection());
}

bool X11PanelWindowHints::hasCompositingManager() const
{
    xcb_connection_t *c = m_x11.connection();
    const QByteArray selection = compositingSelection();
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, m_x11.atom(selection.constData())), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}
