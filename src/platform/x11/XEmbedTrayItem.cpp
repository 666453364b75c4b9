#include "XEmbedTrayItem.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QToolTip>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb_icccm.h>

using namespace Qt::StringLiterals;

namespace {

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

template<typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The system tray protocol's dock request and XEmbed's "map me" flag.
constexpr uint32_t systemTrayRequestDock = 0;
constexpr uint32_t xembedMapped = 1;

constexpr uint32_t windowEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                  XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_ENTER_WINDOW |
                                  XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// How long the pointer rests on the icon before the tooltip shows, as in Qt's own widgets.
constexpr int toolTipDelayMs = 700;

void addEventMask(xcb_connection_t *connection, xcb_window_t window, uint32_t mask)
{
    // Only this client's mask on the window changes; others keep theirs.
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes)
        return;
    const uint32_t value = attributes->your_event_mask | mask;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &value);
}

} // namespace

XEmbedTrayItem::XEmbedTrayItem(const X11Connection &x11, QObject *parent)
    : StatusTrayItem(parent)
    , m_x11(x11)
{
    m_selection = m_x11.atom(qPrintable(u"_NET_SYSTEM_TRAY_S%1"_s.arg(m_x11.screenNumber())));
    // A tray that starts announces itself to the root window with a MANAGER message.
    addEventMask(m_x11.connection(), m_x11.rootWindow(), XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    m_toolTipDelay.setSingleShot(true);
    m_toolTipDelay.setInterval(toolTipDelayMs);
    connect(&m_toolTipDelay, &QTimer::timeout, this, [this] {
        // Shown as plain text: QToolTip looks for markup in the first line only, which is the name alone.
        if (!m_toolTip.isEmpty())
            QToolTip::showText(QCursor::pos(), m_toolTip);
    });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XEmbedTrayItem::~XEmbedTrayItem()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    destroyWindow();
}

void XEmbedTrayItem::setMenu(QMenu *menu)
{
    m_menu = menu;
}

void XEmbedTrayItem::setIcon(const QIcon &icon)
{
    m_icon = icon;
    paint();
}

void XEmbedTrayItem::setToolTip(const QString &toolTip)
{
    m_toolTip = toolTip;
}

void XEmbedTrayItem::setLabel(const QString &, const QString &) {}

void XEmbedTrayItem::show()
{
    // A tray takes a second dock request for a window it holds as a new icon and loses the first.
    if (m_shown && m_window)
        return;
    m_shown = true;
    if (!m_window)
        createWindow();
    dock();
}

void XEmbedTrayItem::hide()
{
    m_shown = false;
    m_toolTipDelay.stop();
    // A tray lets go of a client window that is destroyed; a new one is made for the next showing.
    destroyWindow();
}

QRect XEmbedTrayItem::geometry() const
{
    if (!m_window || !m_docked)
        return {};
    xcb_connection_t *connection = m_x11.connection();
    XcbReply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, m_window, m_x11.rootWindow(), 0, 0), nullptr));
    if (!place)
        return {};
    return QRect(place->dst_x, place->dst_y, m_size.width(), m_size.height());
}

void XEmbedTrayItem::createWindow()
{
    xcb_connection_t *connection = m_x11.connection();
    m_window = xcb_generate_id(connection);
    // Value order follows the bits: background pixmap, override-redirect, event mask. Off the tray the
    // window is never managed, and inside it the parent's background shows through.
    const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1, windowEvents};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, m_x11.rootWindow(), 0, 0,
                      uint16_t(m_size.width()), uint16_t(m_size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                      values);
    static const char windowClass[] = "kestrane\0Kestrane";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof(windowClass), windowClass);
    static const char name[] = "Kestrane";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof(name) - 1, name);
    // Trays that size icons by what they ask for (trayer) would otherwise make it a sliver.
    xcb_size_hints_t hints;
    std::memset(&hints, 0, sizeof(hints));
    xcb_icccm_size_hints_set_min_size(&hints, m_size.width(), m_size.height());
    xcb_icccm_size_hints_set_base_size(&hints, m_size.width(), m_size.height());
    xcb_icccm_set_wm_normal_hints(connection, m_window, &hints);
    const uint32_t pid = uint32_t(QCoreApplication::applicationPid());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, m_x11.atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    const uint32_t xembedInfo[] = {0, xembedMapped};
    const xcb_atom_t xembedAtom = m_x11.atom("_XEMBED_INFO");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, xembedAtom, xembedAtom, 32, 2,
                        xembedInfo);
    m_gc = xcb_generate_id(connection);
    xcb_create_gc(connection, m_gc, m_window, 0, nullptr);
    xcb_flush(connection);
}

void XEmbedTrayItem::destroyWindow()
{
    if (!m_window)
        return;
    xcb_connection_t *connection = m_x11.connection();
    xcb_free_gc(connection, m_gc);
    xcb_destroy_window(connection, m_window);
    xcb_flush(connection);
    m_window = 0;
    m_gc = 0;
    m_docked = false;
}

void XEmbedTrayItem::dock()
{
    if (!m_shown || !m_window)
        return;
    xcb_connection_t *connection = m_x11.connection();
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, m_selection), nullptr));
    m_manager = owner ? owner->owner : 0;
    if (!m_manager)
        return;
    // To learn when this tray goes away.
    addEventMask(connection, m_manager, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    xcb_client_message_event_t request;
    std::memset(&request, 0, sizeof(request));
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = m_manager;
    request.type = m_x11.atom("_NET_SYSTEM_TRAY_OPCODE");
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = systemTrayRequestDock;
    request.data.data32[2] = m_window;
    xcb_send_event(connection, 0, m_manager, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(connection);
}

void XEmbedTrayItem::paint()
{
    if (!m_window || !m_docked || m_size.isEmpty())
        return;
    xcb_connection_t *connection = m_x11.connection();
    const auto width = uint16_t(m_size.width());
    const auto height = uint16_t(m_size.height());
    // The server draws the tray's background into the window; the icon is blended over a copy of it.
    xcb_clear_area(connection, 0, m_window, 0, 0, 0, 0);
    XcbReply<xcb_get_image_reply_t> background(xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, 0, 0, width, height, ~0u),
        nullptr));
    // The blend assumes 32 bits a pixel in the client's byte order, which every depth-24 or depth-32 server
    // on a little-endian machine gives.
    const int length = background ? xcb_get_image_data_length(background.get()) : 0;
    if (!background || length != width * height * 4 ||
        xcb_get_setup(connection)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return;
    QImage image(width, height, QImage::Format_RGB32);
    std::memcpy(image.bits(), xcb_get_image_data(background.get()), size_t(length));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_icon.paint(&painter, image.rect());
    }
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, width, height, 0, 0, 0,
                  background->depth, uint32_t(length), image.constBits());
    xcb_flush(connection);
}

void XEmbedTrayItem::popUpMenu()
{
    QToolTip::hideText();
    if (m_menu)
        m_menu->popup(QCursor::pos());
}

bool XEmbedTrayItem::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_window)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & ~0x80) {
    case XCB_EXPOSE: {
        const auto *expose = reinterpret_cast<const xcb_expose_event_t *>(event);
        if (expose->window == m_window && expose->count == 0)
            paint();
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (configure->window == m_window)
            m_size = QSize(configure->width, configure->height);
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto *reparent = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
        if (reparent->window != m_window)
            break;
        m_docked = reparent->parent != m_x11.rootWindow();
        // A tray that quits hands its icons back to the root window, where the icon has no place.
        if (!m_docked) {
            xcb_unmap_window(m_x11.connection(), m_window);
            xcb_flush(m_x11.connection());
        }
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (map->window == m_window && m_docked)
            paint();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto *destroy = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        if (destroy->window == m_manager && m_manager)
            m_manager = 0;
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto *client = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (client->window == m_x11.rootWindow() && client->type == m_x11.atom("MANAGER") &&
            client->data.data32[1] == m_selection && m_shown) {
            // A tray that starts while the icon sits in another one (or in none) takes a fresh window.
            if (m_docked)
                destroyWindow();
            if (!m_window)
                createWindow();
            dock();
        }
        break;
    }
    case XCB_ENTER_NOTIFY:
        if (reinterpret_cast<const xcb_enter_notify_event_t *>(event)->event == m_window)
            m_toolTipDelay.start();
        break;
    case XCB_LEAVE_NOTIFY:
        if (reinterpret_cast<const xcb_leave_notify_event_t *>(event)->event == m_window) {
            m_toolTipDelay.stop();
            QToolTip::hideText();
        }
        break;
    case XCB_BUTTON_PRESS:
        if (reinterpret_cast<const xcb_button_press_event_t *>(event)->event == m_window) {
            m_toolTipDelay.stop();
            QToolTip::hideText();
        }
        break;
    case XCB_BUTTON_RELEASE: {
        const auto *release = reinterpret_cast<const xcb_button_release_event_t *>(event);
        if (release->event != m_window)
            break;
        if (release->detail == XCB_BUTTON_INDEX_1)
            Q_EMIT activated();
        else if (release->detail == XCB_BUTTON_INDEX_3)
            popUpMenu();
        break;
    }
    default:
        break;
    }
    return false;
}
