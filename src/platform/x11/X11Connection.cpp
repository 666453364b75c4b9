#include "X11Connection.h"

#include <QGuiApplication>
#include <QHash>
#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

template<typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Large enough for any window class, application id or client list we read.
constexpr uint32_t maxPropertyWords = 1u << 16;

// Atoms are the server's for its lifetime, and the process talks to one server.
QHash<QByteArray, xcb_atom_t> &atomCache()
{
    static QHash<QByteArray, xcb_atom_t> cache;
    return cache;
}

} // namespace

std::optional<X11Connection> X11Connection::fromApplication()
{
    if (!qGuiApp)
        return std::nullopt;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    // Qt opens the default screen of $DISPLAY; the root window of that screen owns the grabs.
    int screenNumber = 0;
    int displayNumber = 0;
    char *host = nullptr;
    // A null name makes xcb read DISPLAY; ":0.1" gives screen 1, so the loop below steps once.
    if (!xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
        screenNumber = 0;
    std::free(host);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; screens.rem && index < screenNumber; ++index)
        xcb_screen_next(&screens);
    // Fewer screens than the number asks for: there is no root window to use.
    if (!screens.rem)
        return std::nullopt;
    return X11Connection(connection, screenNumber, screens.data->root);
}

X11Connection::X11Connection(xcb_connection_t *connection, int screenNumber, xcb_window_t root)
    : m_connection(connection)
    , m_screenNumber(screenNumber)
    , m_root(root)
{}

xcb_atom_t X11Connection::atom(const char *name) const
{
    const QByteArray key(name);
    const QHash<QByteArray, xcb_atom_t> &cache = atomCache();
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    internAtoms({key});
    return cache.value(key, XCB_ATOM_NONE);
}

void X11Connection::internAtoms(const QByteArrayList &names) const
{
    QHash<QByteArray, xcb_atom_t> &cache = atomCache();
    QList<std::pair<QByteArray, xcb_intern_atom_cookie_t>> pending;
    for (const QByteArray &name : names) {
        if (!cache.contains(name))
            pending.append({name, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()),
                                                  name.constData())});
    }
    for (const auto &[name, cookie] : pending) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
        if (reply && reply->atom != XCB_ATOM_NONE)
            cache.insert(name, reply->atom);
    }
}

QByteArray X11Connection::byteProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
{
    if (window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return {};
    const auto cookie = xcb_get_property(m_connection, 0, window, property, type, 0, maxPropertyWords);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
    // An absent property has format 0 and ends here too.
    if (!reply || reply->format != 8)
        return {};
    const int length = xcb_get_property_value_length(reply.get());
    // Copies the bytes, since the reply is freed on return.
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
}
