#include "X11Workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb_icccm.h>

using namespace Qt::StringLiterals;

namespace {

// ICCCM 4.1.4: the state a client asks for with WM_CHANGE_STATE.
constexpr uint32_t iconicState = 3;

std::optional<QString> nonEmpty(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

X11Workspace::X11Workspace(const X11Connection &x11, QObject *parent)
    : Workspace(parent)
    , m_x11(x11)
{
    xcb_intern_atom_cookie_t *cookies = xcb_ewmh_init_atoms(m_x11.connection(), &m_ewmh);
    m_hasEwmh = xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, nullptr) != 0;
    refreshDesktopEntries();
}

X11Workspace::~X11Workspace()
{
    if (m_hasEwmh)
        xcb_ewmh_connection_wipe(&m_ewmh);
}

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    if (!m_hasEwmh)
        return std::nullopt;
    xcb_window_t active = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_active_window_reply(&m_ewmh, xcb_ewmh_get_active_window(&m_ewmh, m_x11.screenNumber()),
                                          &active, nullptr) ||
        active == XCB_WINDOW_NONE || active == m_x11.rootWindow())
        return std::nullopt;
    if (isDesktopOrDock(active))
        return std::nullopt;
    refreshDesktopEntries();
    return describe(active);
}

void X11Workspace::hide(const RunningApplication &application)
{
    if (!m_hasEwmh || application.isCurrentApplication)
        return;
    refreshDesktopEntries();
    xcb_ewmh_get_windows_reply_t clients{};
    if (!xcb_ewmh_get_client_list_reply(&m_ewmh, xcb_ewmh_get_client_list(&m_ewmh, m_x11.screenNumber()),
                                        &clients, nullptr))
        return;
    for (uint32_t index = 0; index < clients.windows_len; ++index) {
        const xcb_window_t window = clients.windows[index];
        if (isOwnWindow(window) || isDesktopOrDock(window))
            continue;
        bool same = window == application.window;
        if (!same) {
            const RunningApplication other = describe(window);
            // An application is its identity; one without any is its process.
            same = application.bundleIdentifier
                       ? other.bundleIdentifier == application.bundleIdentifier
                       : application.processIdentifier != 0 &&
                             other.processIdentifier == application.processIdentifier;
            same = same && !other.isCurrentApplication;
        }
        if (same)
            iconify(window);
    }
    xcb_ewmh_get_windows_reply_wipe(&clients);
    xcb_flush(m_x11.connection());
}

RunningApplication X11Workspace::describe(xcb_window_t window)
{
    RunningApplication application;
    application.window = window;
    uint32_t pid = 0;
    if (xcb_ewmh_get_wm_pid_reply(&m_ewmh, xcb_ewmh_get_wm_pid(&m_ewmh, window), &pid, nullptr))
        application.processIdentifier = pid;
    application.isCurrentApplication =
        isOwnWindow(window) ||
        (application.processIdentifier == QCoreApplication::applicationPid() && isOnThisMachine(window));

    const xcb_atom_t utf8 = m_ewmh.UTF8_STRING;
    for (const char *property : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        if (const auto id = nonEmpty(m_x11.byteProperty(window, m_x11.atom(property), utf8))) {
            application.bundleIdentifier = *id;
            nameByDesktopEntry(application, m_desktopEntries.findByDesktopId(*id));
            return application;
        }
    }
    xcb_icccm_get_wm_class_reply_t windowClass{};
    if (!xcb_icccm_get_wm_class_reply(m_x11.connection(), xcb_icccm_get_wm_class(m_x11.connection(), window),
                                      &windowClass, nullptr))
        return application;
    const QString instance = QString::fromLocal8Bit(windowClass.instance_name);
    const QString className = QString::fromLocal8Bit(windowClass.class_name);
    xcb_icccm_get_wm_class_reply_wipe(&windowClass);
    if (!className.isEmpty())
        application.bundleIdentifier = className;
    else if (!instance.isEmpty())
        application.bundleIdentifier = instance;
    nameByDesktopEntry(application, m_desktopEntries.findByWindowClass(instance, className));
    return application;
}

void X11Workspace::nameByDesktopEntry(RunningApplication &application,
                                      const std::optional<DesktopEntry> &entry)
{
    if (!entry)
        return;
    if (const auto id = entry->desktopFileId())
        application.bundleIdentifier = *id;
    if (const auto name = entry->localizedValue(u"Name"_s); name && !name->isEmpty())
        application.localizedName = *name;
}

void X11Workspace::refreshDesktopEntries()
{
    QList<QDateTime> stamps;
    for (const QString &directory : DesktopEntry::applicationDirectories())
        stamps.append(QFileInfo(directory).lastModified());
    if (stamps == m_desktopEntryStamps)
        return;
    if (m_hasReadDesktopEntries)
        m_desktopEntries.reload();
    m_hasReadDesktopEntries = true;
    m_desktopEntryStamps = stamps;
}

bool X11Workspace::isDesktopOrDock(xcb_window_t window)
{
    xcb_ewmh_get_atoms_reply_t types{};
    if (!xcb_ewmh_get_wm_window_type_reply(&m_ewmh, xcb_ewmh_get_wm_window_type(&m_ewmh, window), &types,
                                           nullptr))
        return false;
    bool found = false;
    for (uint32_t index = 0; index < types.atoms_len; ++index) {
        const xcb_atom_t type = types.atoms[index];
        found =
            found || type == m_ewmh._NET_WM_WINDOW_TYPE_DESKTOP || type == m_ewmh._NET_WM_WINDOW_TYPE_DOCK;
    }
    xcb_ewmh_get_atoms_reply_wipe(&types);
    return found;
}

bool X11Workspace::isOwnWindow(xcb_window_t window) const
{
    const QWindowList windows = QGuiApplication::allWindows();
    for (const QWindow *own : windows) {
        // winId() would create a native window for one that has none yet.
        if (own->handle() && own->winId() == window)
            return true;
    }
    return false;
}

bool X11Workspace::isOnThisMachine(xcb_window_t window)
{
    xcb_icccm_get_text_property_reply_t machine{};
    if (!xcb_icccm_get_wm_client_machine_reply(m_x11.connection(),
                                               xcb_icccm_get_wm_client_machine(m_x11.connection(), window),
                                               &machine, nullptr))
        return true;
    const QString host = QString::fromLocal8Bit(machine.name, machine.name_len);
    xcb_icccm_get_text_property_reply_wipe(&machine);
    return host.isEmpty() || host == QSysInfo::machineHostName();
}

void X11Workspace::iconify(xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_x11.atom("WM_CHANGE_STATE");
    message.data.data32[0] = iconicState;
    xcb_send_event(m_x11.connection(), 0, m_x11.rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}
