// Starts a program, waits until it maps a top-level window with the given WM_NAME, prints the time that took
// in milliseconds, then lets the program settle and ends it by the pid its window announces. Peak memory is
// measured by wrapping the program in /usr/bin/time (the caller's command line does that).
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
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

// Depth-first over the whole tree: a window manager puts client windows inside its frames.
std::optional<xcb_window_t> findMapped(xcb_connection_t *connection, xcb_window_t parent,
                                       const std::string &name)
{
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
    if (!tree)
        return std::nullopt;
    std::vector<xcb_window_t> children(xcb_query_tree_children(tree),
                                       xcb_query_tree_children(tree) + xcb_query_tree_children_length(tree));
    std::free(tree);
    for (xcb_window_t child : children) {
        if (windowName(connection, child) == name && isViewable(connection, child))
            return child;
        if (auto found = findMapped(connection, child, name))
            return found;
    }
    return std::nullopt;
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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_probe WINDOW-NAME PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string name = argv[1];
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("startup_probe: exec");
        _exit(127);
    }

    std::optional<xcb_window_t> window;
    const auto deadline = started + std::chrono::seconds(30);
    while (!window && std::chrono::steady_clock::now() < deadline) {
        window = findMapped(connection, root, name);
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    int status = 0;
    if (!window) {
        std::fprintf(stderr, "startup_probe: no window named \"%s\" was mapped\n", name.c_str());
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return 1;
    }
    // Let the program finish its start-up work before its peak memory is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const pid_t owner = windowPid(connection, *window);
    kill(owner > 0 ? owner : child, SIGTERM);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    xcb_disconnect(connection);
    std::printf("%.1f\n", elapsed);
    return 0;
}
