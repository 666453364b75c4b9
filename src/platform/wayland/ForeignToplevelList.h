#pragma once

#include "ForeignToplevel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_manager_v1;

// The compositor's toplevel windows through wlr-foreign-toplevel-management, on a Wayland connection of
// this object's own (Qt itself runs on XWayland). Events are read on the main thread when the connection's
// socket becomes readable, so the list is current whenever the event loop has run; requests are flushed at
// once. When the compositor goes away or withdraws the protocol the list empties and stays empty.
class ForeignToplevelList final : public QObject
{
    Q_OBJECT

public:
    // Connects to the compositor named by WAYLAND_DISPLAY (a name in XDG_RUNTIME_DIR or a path) and waits
    // until it has announced every toplevel. Null when there is no such display or it does not offer the
    // protocol; `failure` then says which.
    static std::unique_ptr<ForeignToplevelList> connect(QString *failure = nullptr);
    ~ForeignToplevelList() override;

    QList<ForeignToplevel> toplevels() const;
    bool isConnected() const;
    // Asks the compositor to minimise a toplevel; it may refuse without a word, which only a later
    // `minimized` state shows. Unknown ids are ignored.
    void setMinimized(quint64 id);

Q_SIGNALS:
    void toplevelsChanged();
    // The compositor closed the connection or withdrew the protocol.
    void disconnected();

private:
    struct Handle;
    struct Listeners;
    friend struct Listeners;

    explicit ForeignToplevelList(wl_display *display);
    void readEvents();
    void flush();
    void disconnect();
    // Destroys every object and closes the connection, without a word.
    void release();
    void handleDone(Handle &handle);
    void handleClosed(Handle &handle);

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    zwlr_foreign_toplevel_manager_v1 *m_manager = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    std::vector<std::unique_ptr<Handle>> m_handles;
    quint64 m_nextId = 1;
};
