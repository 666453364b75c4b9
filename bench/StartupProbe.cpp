// Starts a program, waits until it maps a top-level window with the given WM_NAME, prints the time that took
// in milliseconds and the program's peak resident memory up to then in KiB, then lets the program settle and
// ends it by the pid its window announces. Peak memory over the whole run is measured by wrapping the program
// in /usr/bin/time (the caller's command line does that).
//
// The probe waits for events instead of polling the window tree: a poll costs the X server a round trip per
// window, and the program under test waits behind those requests for its own, so polling slows down most
// the program that talks to the server most.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

std::string windowName(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_icccm_get_text_property_reply_t text;
    if (!xcb_icccm_get_wm_name_reply(connection, xcb_icccm_get_wm_name(connection, window), &text, nullptr))
        return {};
    std::string name(text.name, text.name_len);
    xcb_icccm_get_text_property_reply_wipe(&text);
    return name;
}

bool isViewable(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

pid_t windowPid(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_atom_t netWmPid = atom(connection, "_NET_WM_PID");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = static_cast<pid_t>(*static_cast<uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

// The high-water mark of the process's resident memory (VmHWM), in KiB; 0 when it cannot be read.
long peakResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

void watch(xcb_connection_t *connection, xcb_window_t window, uint32_t mask)
{
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

// Follows the windows that the program creates at the top level. A window manager reparents a client window
// into its frame, which it maps after the client, so a window is checked again whenever it or its frame is
// mapped and whenever its name changes.
class MapWatcher
{
public:
    MapWatcher(xcb_connection_t *connection, std::string name)
        : m_connection(connection)
        , m_name(std::move(name))
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        watch(connection, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        xcb_flush(connection);
    }

    // Handles the events that have come; the named window once it is viewable.
    std::optional<xcb_window_t> handleEvents()
    {
        xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
        for (;;) {
            for (; event; event = xcb_poll_for_event(m_connection)) {
                handle(event);
                std::free(event);
            }
            for (xcb_window_t window : m_recheck) {
                if (windowName(m_connection, window) == m_name && isViewable(m_connection, window))
                    return window;
            }
            m_recheck.clear();
            // Events that arrived while the checks waited for their replies are queued already; the socket
            // would not wake the caller for them.
            event = xcb_poll_for_queued_event(m_connection);
            if (!event)
                return std::nullopt;
        }
    }

private:
    void handle(const xcb_generic_event_t *event)
    {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event);
            if (m_clients.insert(created->window).second) {
                watch(m_connection, created->window,
                      XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
                // It may have been mapped before the probe watched it.
                m_recheck.insert(created->window);
            }
            break;
        }
        case XCB_MAP_NOTIFY:
            // A client's own map, or the map of a frame holding clients.
            m_recheck.insert(m_clients.begin(), m_clients.end());
            break;
        case XCB_PROPERTY_NOTIFY:
            m_recheck.insert(reinterpret_cast<const xcb_property_notify_event_t *>(event)->window);
            break;
        default:
            break;
        }
        xcb_flush(m_connection);
    }

    xcb_connection_t *m_connection;
    std::string m_name;
    std::set<xcb_window_t> m_clients;
    std::set<xcb_window_t> m_recheck;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_probe WINDOW-NAME PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 1;
    }
    MapWatcher watcher(connection, argv[1]);

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("startup_probe: exec");
        _exit(127);
    }

    std::optional<xcb_window_t> window;
    const auto deadline = started + std::chrono::seconds(30);
    pollfd events{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!window && std::chrono::steady_clock::now() < deadline) {
        window = watcher.handleEvents();
        if (!window)
            poll(&events, 1, 100);
    }
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    int status = 0;
    if (!window) {
        std::fprintf(stderr, "startup_probe: no window named \"%s\" was mapped\n", argv[1]);
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return 1;
    }
    const pid_t owner = windowPid(connection, *window);
    const long atMap = peakResidentKiB(owner > 0 ? owner : child);
    // Let the program finish its start-up work before its peak memory is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(owner > 0 ? owner : child, SIGTERM);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    xcb_disconnect(connection);
    std::printf("%.1f %ld\n", elapsed, atMap);
    return 0;
}
