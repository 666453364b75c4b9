/*
 * Keeps a list of the compositor's windows from Wayland events. Static callbacks gather what is
 * said about a window in its Handle's pending copy, and the done event publishes that copy as
 * current and emits toplevelsChanged. connect sets everything up with two blocking round trips;
 * afterwards the socket notifier drives readEvents. Callbacks never close the connection
 * themselves: they clear m_manager, and readEvents acts on that after the dispatch. All teardown
 * goes through release, which the destructor calls silently and disconnect follows with signals.
 */
#include "ForeignToplevelList.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <wayland-client.h>

using namespace Qt::StringLiterals;

namespace {

// Version 3 adds only the parent event, which the list has no use for, but binding below it would be no
// simpler.
constexpr uint32_t managerVersion = 3;

} // namespace

// The state of one window. libwayland holds this object's address as listener data, so a Handle
// lives on the heap and must stay where it is until its proxy is destroyed.
struct ForeignToplevelList::Handle
{
    ForeignToplevelList *owner = nullptr;
    zwlr_foreign_toplevel_handle_v1 *proxy = nullptr;
    // What the events since the last done said; `current` is what the last done made of them.
    ForeignToplevel pending;
    // Its id is 0 until the first done copies pending over. Windows are numbered from 1, so a real
    // id finds only toplevels that have been announced.
    ForeignToplevel current;
    // Set by the first done. Until then the window is kept out of toplevels(), and its closing
    // emits nothing.
    bool announced = false;
};

// The C callbacks for libwayland. The data pointer is the list for the registry and manager
// events, but the Handle for events of a single toplevel, and each cast relies on that.
struct ForeignToplevelList::Listeners
{
    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                       uint32_t version)
    {
        auto *list = static_cast<ForeignToplevelList *>(data);
        // While a manager is bound, further globals are ignored, even one of the same interface.
        if (list->m_manager || std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0)
            return;
        // Binding a higher version than the compositor offers is a protocol error. An offer of 2
        // binds 2, and an offer of 4 binds 3.
        list->m_manager = static_cast<zwlr_foreign_toplevel_manager_v1 *>(wl_registry_bind(
            registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, managerVersion)));
        zwlr_foreign_toplevel_manager_v1_add_listener(list->m_manager, &manager, list);
    }
    static void globalRemove(void *, wl_registry *, uint32_t) {}

    static void toplevel(void *data, zwlr_foreign_toplevel_manager_v1 *,
                         zwlr_foreign_toplevel_handle_v1 *proxy)
    {
        auto *list = static_cast<ForeignToplevelList *>(data);
        auto handle = std::make_unique<Handle>();
        handle->owner = list;
        handle->proxy = proxy;
        handle->pending.id = list->m_nextId++;
        // The listener is attached inside the callback that delivers the new proxy, before its
        // first events are dispatched, so none of them is lost.
        zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &toplevelHandle, handle.get());
        // Only the owning pointer moves, here and when the vector grows. The address given to
        // libwayland stays valid.
        list->m_handles.push_back(std::move(handle));
    }
    // The compositor is done with the manager; the list closes the connection once the dispatch is over.
    static void finished(void *data, zwlr_foreign_toplevel_manager_v1 *manager)
    {
        auto *list = static_cast<ForeignToplevelList *>(data);
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        // Null tells connect and readEvents that the list was withdrawn, and keeps release from
        // destroying the manager a second time.
        list->m_manager = nullptr;
    }

    static void title(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *text)
    {
        static_cast<Handle *>(data)->pending.title = QString::fromUtf8(text);
    }
    static void appId(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *text)
    {
        static_cast<Handle *>(data)->pending.appId = QString::fromUtf8(text);
    }
    // libwayland aborts when an event meets a null listener entry, so events without a use still
    // need an empty function.
    static void outputEnter(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {}
    static void outputLeave(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {}
    static void state(void *data, zwlr_foreign_toplevel_handle_v1 *, wl_array *states)
    {
        auto *handle = static_cast<Handle *>(data);
        // Each state event carries the complete set, so a state that is missing has ended. After
        // [minimized], an array of just [activated] must clear the minimized flag.
        handle->pending.activated = false;
        handle->pending.minimized = false;
        const auto *begin = static_cast<const uint32_t *>(states->data);
        // The size is in bytes: 8 bytes are two entries, and an empty array skips the loop.
        for (const uint32_t *entry = begin; entry < begin + states->size / sizeof(uint32_t); ++entry) {
            if (*entry == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
                handle->pending.activated = true;
            else if (*entry == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED)
                handle->pending.minimized = true;
        }
    }
    static void done(void *data, zwlr_foreign_toplevel_handle_v1 *)
    {
        auto *handle = static_cast<Handle *>(data);
        handle->owner->handleDone(*handle);
    }
    static void closed(void *data, zwlr_foreign_toplevel_handle_v1 *)
    {
        auto *handle = static_cast<Handle *>(data);
        // handleClosed frees the Handle, so nothing may touch it after this call.
        handle->owner->handleClosed(*handle);
    }
    static void parent(void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *) {}

    // libwayland keeps a pointer to the listener table and does not copy it, so the tables are
    // static and outlive every proxy.
    static constexpr wl_registry_listener registry{.global = global, .global_remove = globalRemove};
    static constexpr zwlr_foreign_toplevel_manager_v1_listener manager{.toplevel = toplevel,
                                                                       .finished = finished};
    static constexpr zwlr_foreign_toplevel_handle_v1_listener toplevelHandle{
        .title = title,
        .app_id = appId,
        .output_enter = outputEnter,
        .output_leave = outputLeave,
        .state = state,
        .done = done,
        .closed = closed,
        .parent = parent,
    };
};

std::unique_ptr<ForeignToplevelList> ForeignToplevelList::connect(QString *failure)
{
    // Once the list exists, returning through this also destroys it, and its destructor closes the
    // connection and frees the proxies.
    const auto fail = [failure](const QString &reason) {
        if (failure)
            *failure = reason;
        return nullptr;
    };
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    // libwayland would otherwise try "wayland-0", which may be another session's compositor.
    if (name.isEmpty())
        return fail(u"WAYLAND_DISPLAY is not set"_s);
    wl_display *display = wl_display_connect(name.constData());
    if (!display)
        return fail(u"cannot connect to the Wayland display \""_s + QString::fromLocal8Bit(name) + u'"');
    // The constructor is private, which rules out std::make_unique. From here on the list owns the
    // display.
    std::unique_ptr<ForeignToplevelList> list(new ForeignToplevelList(display));
    list->m_registry = wl_display_get_registry(display);
    wl_registry_add_listener(list->m_registry, &Listeners::registry, list.get());
    // The first round trip brings the globals, the second the toplevels the manager announces on binding.
    if (wl_display_roundtrip(display) < 0 || !list->m_manager)
        return fail(u"the compositor does not offer wlr-foreign-toplevel-management"_s);
    // The manager is checked again because a finished event in this round trip would have cleared
    // it.
    if (wl_display_roundtrip(display) < 0 || !list->m_manager)
        return fail(u"the compositor closed the toplevel list at once"_s);
    // Created only after the round trips, which read the socket themselves.
    list->m_notifier = new QSocketNotifier(wl_display_get_fd(display), QSocketNotifier::Read, list.get());
    QObject::connect(list->m_notifier, &QSocketNotifier::activated, list.get(),
                     &ForeignToplevelList::readEvents);
    return list;
}

ForeignToplevelList::ForeignToplevelList(wl_display *display)
    : m_display(display)
{}

ForeignToplevelList::~ForeignToplevelList()
{
    release();
}

QList<ForeignToplevel> ForeignToplevelList::toplevels() const
{
    QList<ForeignToplevel> toplevels;
    for (const auto &handle : m_handles) {
        // A toplevel whose first done is still to come may lack its title or state, so it is left
        // out.
        if (handle->announced)
            toplevels.append(handle->current);
    }
    return toplevels;
}

bool ForeignToplevelList::isConnected() const
{
    return m_display != nullptr;
}

void ForeignToplevelList::setMinimized(quint64 id)
{
    const auto found = std::find_if(m_handles.cbegin(), m_handles.cend(),
                                    [id](const auto &handle) { return handle->current.id == id; });
    if (found == m_handles.cend() || !m_display)
        return;
    // This only queues the request in libwayland's buffer; the flush sends it. A flush that finds
    // the connection lost clears m_handles, so the iterator must not be used after it.
    zwlr_foreign_toplevel_handle_v1_set_minimized((*found)->proxy);
    flush();
}

void ForeignToplevelList::readEvents()
{
    if (!m_display)
        return;
    // Events another call already queued are dispatched before this thread may read the socket.
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0)
            return disconnect();
    }
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0)
        return disconnect();
    // A finished event came during the dispatch. Closing is possible only now that no callback is
    // running.
    if (!m_manager)
        return disconnect();
    // Dispatching may have queued requests of its own, such as the destruction of a closed
    // toplevel's proxy.
    flush();
}

void ForeignToplevelList::flush()
{
    // A full socket (EAGAIN) keeps the rest for the next flush; anything else is a lost connection.
    if (m_display && wl_display_flush(m_display) < 0 && errno != EAGAIN)
        disconnect();
}

void ForeignToplevelList::disconnect()
{
    if (!m_display)
        return;
    // The release comes before the signals, so receivers already see an empty list and
    // isConnected() as false. The check above keeps the signals from being sent twice.
    release();
    Q_EMIT toplevelsChanged();
    Q_EMIT disconnected();
}

void ForeignToplevelList::release()
{
    // The notifier goes first because it watches the descriptor that wl_display_disconnect closes.
    // The proxies follow, as they must be destroyed while the display still exists. Each pointer
    // is set to null, so a second call, as from the destructor after a disconnect, does nothing.
    delete m_notifier;
    m_notifier = nullptr;
    for (const auto &handle : m_handles)
        zwlr_foreign_toplevel_handle_v1_destroy(handle->proxy);
    m_handles.clear();
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    m_manager = nullptr;
    if (m_registry)
        wl_registry_destroy(m_registry);
    m_registry = nullptr;
    if (m_display)
        wl_display_disconnect(m_display);
    m_display = nullptr;
}

void ForeignToplevelList::handleDone(Handle &handle)
{
    // Pending is copied and not cleared, because the compositor sends only what changed. A new
    // title followed by done keeps the earlier appId and states.
    handle.current = handle.pending;
    handle.announced = true;
    Q_EMIT toplevelsChanged();
}

void ForeignToplevelList::handleClosed(Handle &handle)
{
    zwlr_foreign_toplevel_handle_v1_destroy(handle.proxy);
    // Saved first, since erasing the entry frees the handle.
    const bool announced = handle.announced;
    std::erase_if(m_handles, [&handle](const auto &owned) { return owned.get() == &handle; });
    // A toplevel that was never announced was not in toplevels(), so nothing changed for the
    // receivers.
    if (announced)
        Q_EMIT toplevelsChanged();
}
