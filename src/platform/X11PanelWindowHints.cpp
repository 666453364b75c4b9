/*
 * Asks for a window to be sticky, on all desktops and out of task bars and pagers, and tells
 * whether a compositor runs. Both methods fetch Qt's xcb connection anew and keep no state between
 * calls. The lookups wait for the server's answer, and a failed one turns into a null reply or a
 * NONE value that ends or narrows the work.
 */
#include "X11PanelWindowHints.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// xcb allocates replies with malloc(), so they must go back through free(), not delete.
struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};

template<typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t *connection() {
    // The application object may not exist yet or may be gone; on a platform other than X11 the
    // native interface is null instead.
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// With `onlyIfExists` false the server creates an unknown name, so NONE then means that the
// request itself failed.
xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name, bool onlyIfExists = false) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The geometry reply names the root of the window's own screen; NONE means the window could not be
// queried, for example because it is already destroyed.
xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window) {
    const Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// `data` may hold at most five values, the size of data32; slots not given stay zero. The two
// substructure masks on the root window are what bring the message to the window manager.
void sendToRoot(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (uint32_t value : data)
        event.data.data32[i++] = value;
    xcb_send_event(c, false, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr uint32_t kAddState = 1;
constexpr uint32_t kSourceApplication = 1;

} // namespace

void X11PanelWindowHints::applyPanelHints(quintptr windowId) {
    xcb_connection_t *c = connection();
    if (!c || windowId == 0)
        return;
    const auto window = static_cast<xcb_window_t>(windowId);
    const xcb_window_t root = rootOf(c, window);
    if (root == XCB_WINDOW_NONE)
        return;

    const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
    const xcb_atom_t netWmDesktop = atom(c, "_NET_WM_DESKTOP");
    const QList<xcb_atom_t> wanted = {atom(c, "_NET_WM_STATE_STICKY"), atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                      atom(c, "_NET_WM_STATE_SKIP_PAGER")};

    // Before the window manager manages the window the client owns these properties and writes them;
    // afterwards it asks the window manager. Both are sent, because a window being mapped right now may be
    // on either side of that line; a manager ignores requests for windows it does not manage yet.
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    // Without an attributes reply the direct write is skipped and only the requests below are
    // sent.
    if (attributes && attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        QList<xcb_atom_t> states;
        const Reply<xcb_get_property_reply_t> current(xcb_get_property_reply(
            c, xcb_get_property(c, false, window, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr));
        // A window without the property answers with type and format 0, so the list starts empty.
        if (current && current->format == 32 && current->type == XCB_ATOM_ATOM) {
            const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(current.get()));
            // The length is in bytes and an atom takes four: 12 bytes are three states.
            const int count = xcb_get_property_value_length(current.get()) / 4;
            for (int i = 0; i < count; ++i)
                states.append(data[i]);
        }
        for (xcb_atom_t state : wanted) {
            if (!states.contains(state))
                states.append(state);
        }
        // Replacing overwrites the whole list, which is why the states already set were read and
        // merged first.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(states.size()), states.constData());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmDesktop, XCB_ATOM_CARDINAL, 32, 1,
                            &kAllDesktops);
    }
    // One state message has room for two atoms, so the three states take two messages, the second
    // with a zero in the spare slot.
    sendToRoot(c, root, window, netWmState, {kAddState, wanted.at(0), wanted.at(1), kSourceApplication, 0});
    sendToRoot(c, root, window, netWmState, {kAddState, wanted.at(2), 0, kSourceApplication, 0});
    sendToRoot(c, root, window, netWmDesktop, {kAllDesktops, kSourceApplication, 0, 0, 0});
    // xcb buffers requests and nothing after this waits for a reply, so without the flush they
    // could stay unsent.
    xcb_flush(c);
}

bool X11PanelWindowHints::hasCompositingManager() const {
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const int screens = xcb_setup_roots_length(xcb_get_setup(c));
    for (int screen = 0; screen < screens; ++screen) {
        // Each screen has its own selection: with two screens, _NET_WM_CM_S0 and _NET_WM_CM_S1 are
        // asked in turn, and one owner is enough.
        const xcb_atom_t selection = atom(c, "_NET_WM_CM_S" + QByteArray::number(screen));
        const Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
        if (owner && owner->owner != XCB_WINDOW_NONE)
            return true;
    }
    return false;
}
