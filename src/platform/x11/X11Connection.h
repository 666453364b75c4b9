#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <optional>
#include <xcb/xcb.h>

// Qt's own connection to the X server with the few requests the backends share. Sharing Qt's connection
// keeps one event stream: the key, mapping and XKB events we ask for arrive through Qt's event filters.
class X11Connection
{
public:
    // None unless the application runs on the xcb platform (X11 or XWayland).
    static std::optional<X11Connection> fromApplication();

    xcb_connection_t *connection() const { return m_connection; }
    int screenNumber() const { return m_screenNumber; }
    xcb_window_t rootWindow() const { return m_root; }

    // Interned once per process and name.
    xcb_atom_t atom(const char *name) const;
    // Interns every name not yet known in one round trip, where atom() would take one each.
    void internAtoms(const QByteArrayList &names) const;

    // The raw bytes of a property of 8-bit format (strings); empty when absent.
    QByteArray byteProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const;

private:
    X11Connection(xcb_connection_t *connection, int screenNumber, xcb_window_t root);

    xcb_connection_t *m_connection;
    int m_screenNumber;
    xcb_window_t m_root;
};
