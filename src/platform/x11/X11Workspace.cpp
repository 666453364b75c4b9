/*
 * Finds the application in front, hides an application and tells whether it is hidden, through
 * EWMH and ICCCM properties and messages. X11 knows only windows, so describe() turns a window
 * into an application, and windowsOf() goes the other way by describing the managed windows and
 * comparing. The public methods give up when the constructor could not intern the EWMH atoms.
 * describe() reads the installed applications as they are, so its callers refresh them first.
 */
#include "X11Workspace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSysInfo>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb_icccm.h>

using namespace Qt::StringLiterals;

namespace {

// ICCCM 4.1.4: the state a client asks for with WM_CHANGE_STATE.
constexpr uint32_t iconicState = 3;

// Blank text counts as absent, which lets describe() go on to its next source for an identity.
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
    // This waits for all the atoms and also releases the cookies. m_ewmh is used and wiped only
    // when it succeeded.
    m_hasEwmh = xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, nullptr) != 0;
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
    // No active window, or the root window, means that no application is in front.
    if (!xcb_ewmh_get_active_window_reply(&m_ewmh, xcb_ewmh_get_active_window(&m_ewmh, m_x11.screenNumber()),
                                          &active, nullptr) ||
        active == XCB_WINDOW_NONE || active == m_x11.rootWindow())
        return std::nullopt;
    if (isDesktopOrDock(active))
        return std::nullopt;
    m_installed.refreshed();
    return describe(active);
}

void X11Workspace::hide(const RunningApplication &application)
{
    if (!m_hasEwmh || application.isCurrentApplication)
        return;
    // iconify() only queues a message; the one flush below sends them all.
    for (const xcb_window_t window : windowsOf(application))
        iconify(window);
    xcb_flush(m_x11.connection());
}

std::optional<bool> X11Workspace::isHidden(const RunningApplication &application)
{
    if (!m_hasEwmh)
        return std::nullopt;
    // windowsOf() leaves our windows out, and an empty list would read as hidden below.
    if (application.isCurrentApplication)
        return false;
    const QList<xcb_window_t> windows = windowsOf(application);
    // One window still showing is enough for "not hidden". all_of is true for an empty list, so an
    // application without managed windows counts as hidden, as it does when the client list cannot
    // be read.
    return std::all_of(windows.cbegin(), windows.cend(),
                       [this](xcb_window_t window) { return isMinimised(window); });
}

QList<xcb_window_t> X11Workspace::windowsOf(const RunningApplication &application)
{
    QList<xcb_window_t> windows;
    m_installed.refreshed();
    xcb_ewmh_get_windows_reply_t clients{};
    if (!xcb_ewmh_get_client_list_reply(&m_ewmh, xcb_ewmh_get_client_list(&m_ewmh, m_x11.screenNumber()),
                                        &clients, nullptr))
        return windows;
    for (uint32_t index = 0; index < clients.windows_len; ++index) {
        const xcb_window_t window = clients.windows[index];
        if (isOwnWindow(window) || isDesktopOrDock(window))
            continue;
        // The window the application was described from belongs to it without a comparison, even
        // if its properties have changed since.
        bool same = window == application.window;
        if (!same) {
            // Two windows with the identifier "org.example.App" belong together even when their
            // process ids differ. Without an identifier the process id decides, but 0 means
            // unknown and must not match, or all windows without a process id would form one
            // application.
            const RunningApplication other = describe(window);
            // An application is its identity; one without any is its process.
            same = application.bundleIdentifier
                       ? other.bundleIdentifier == application.bundleIdentifier
                       : application.processIdentifier != 0 &&
                             other.processIdentifier == application.processIdentifier;
            // isOwnWindow() knows only the windows Qt made; this also drops those recognised as
            // ours by process id.
            same = same && !other.isCurrentApplication;
        }
        if (same)
            windows.append(window);
    }
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return windows;
}

bool X11Workspace::isMinimised(xcb_window_t window)
{
    // The WM_STATE property has the type WM_STATE, hence the same atom twice. Only its first
    // 32-bit field, the state, is fetched.
    const xcb_atom_t wmState = m_x11.atom("WM_STATE");
    xcb_get_property_reply_t *state = xcb_get_property_reply(
        m_x11.connection(), xcb_get_property(m_x11.connection(), 0, window, wmState, wmState, 0, 1), nullptr);
    // The format and length are checked before the value is read, because a window without the
    // property gives an empty reply.
    bool minimised = state && state->format == 32 && xcb_get_property_value_length(state) >= 4 &&
                     *static_cast<const uint32_t *>(xcb_get_property_value(state)) == iconicState;
    free(state);
    if (minimised)
        return true;
    // Reached when WM_STATE is missing or not iconic; the hidden state among the EWMH states
    // counts just as well.
    xcb_ewmh_get_atoms_reply_t netState{};
    if (xcb_ewmh_get_wm_state_reply(&m_ewmh, xcb_ewmh_get_wm_state(&m_ewmh, window), &netState, nullptr)) {
        for (uint32_t index = 0; index < netState.atoms_len; ++index)
            minimised = minimised || netState.atoms[index] == m_ewmh._NET_WM_STATE_HIDDEN;
        xcb_ewmh_get_atoms_reply_wipe(&netState);
    }
    return minimised;
}

RunningApplication X11Workspace::describe(xcb_window_t window)
{
    RunningApplication application;
    application.window = window;
    uint32_t pid = 0;
    if (xcb_ewmh_get_wm_pid_reply(&m_ewmh, xcb_ewmh_get_wm_pid(&m_ewmh, window), &pid, nullptr))
        application.processIdentifier = pid;
    // A process id is unique only on its own machine: a client shown here from another host may
    // have our number, so the host has to agree too.
    application.isCurrentApplication =
        isOwnWindow(window) ||
        (application.processIdentifier == QCoreApplication::applicationPid() && isOnThisMachine(window));

    QString instance;
    QString className;
    xcb_icccm_get_wm_class_reply_t windowClass{};
    if (xcb_icccm_get_wm_class_reply(m_x11.connection(), xcb_icccm_get_wm_class(m_x11.connection(), window),
                                     &windowClass, nullptr)) {
        // The strings point into the reply, so they are copied before it is wiped.
        instance = QString::fromLocal8Bit(windowClass.instance_name);
        className = QString::fromLocal8Bit(windowClass.class_name);
        xcb_icccm_get_wm_class_reply_wipe(&windowClass);
    }
    if (!className.isEmpty())
        application.windowClass = className;

    const xcb_atom_t utf8 = m_ewmh.UTF8_STRING;
    // The first property with text settles the identity, and WM_CLASS is then not used for the
    // lookup.
    for (const char *property : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        if (const auto id = nonEmpty(m_x11.byteProperty(window, m_x11.atom(property), utf8))) {
            application.bundleIdentifier = *id;
            InstalledApplications::nameAfter(application, m_installed.entries().findByDesktopId(*id));
            return application;
        }
    }
    // The fallback is set before the lookup, so a window without a desktop entry still has an
    // identity. When class and instance are both empty none is assigned here, and windowsOf()
    // compares process ids.
    if (!className.isEmpty())
        application.bundleIdentifier = className;
    else if (!instance.isEmpty())
        application.bundleIdentifier = instance;
    InstalledApplications::nameAfter(application,
                                     m_installed.entries().findByWindowClass(instance, className));
    return application;
}

// A window may list several types, and one match is enough. A window that gives no type is taken
// for an ordinary one.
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

// A window that names no host is taken as local, so its process id alone decides in describe().
bool X11Workspace::isOnThisMachine(xcb_window_t window)
{
    xcb_icccm_get_text_property_reply_t machine{};
    if (!xcb_icccm_get_wm_client_machine_reply(m_x11.connection(),
                                               xcb_icccm_get_wm_client_machine(m_x11.connection(), window),
                                               &machine, nullptr))
        return true;
    // The text in the property has no terminator, so its length has to be passed along, and it is
    // copied before the reply is wiped.
    const QString host = QString::fromLocal8Bit(machine.name, machine.name_len);
    xcb_icccm_get_text_property_reply_wipe(&machine);
    return host.isEmpty() || host == QSysInfo::machineHostName();
}

// Iconifying is a request to the window manager, sent to the root window with the masks it listens
// on; nothing here waits for the outcome. The caller flushes.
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
