#!/usr/bin/env python3
"""A stand-in for the desktop portal's org.freedesktop.portal.GlobalShortcuts on the session bus, for what the
real portal does not do on demand.

  portal-shortcuts.py [--refuse]   serves until stopped; prints "session", "bound ID TRIGGER | DESCRIPTION"

With --refuse every BindShortcuts is answered with the portal's "other" response (2).
"""
import sys

import dbus
import dbus.service

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"


def say(*words):
    print(*words, flush=True)


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    def __init__(self, bus, refuse):
        super().__init__(bus, PATH)
        self.bus = bus
        self.refuse = refuse
        self.session = None
        self.bound = []
        self.requests = []

    def answer(self, sender, options, response, results):
        from gi.repository import GLib
        path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["handle_token"])
        request = Request(self.bus, path)
        self.requests.append(request)
        GLib.timeout_add(50, lambda: request.Response(dbus.UInt32(response), results) and False)
        return dbus.ObjectPath(path)

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        self.session = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["session_handle_token"])
        say("session")
        return self.answer(sender, options, 0, {"session_handle": dbus.String(self.session)})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        if self.refuse:
            say("refused")
            return self.answer(sender, options, 2, {})
        self.bound = []
        for shortcut_id, properties in shortcuts:
            trigger = str(properties.get("preferred_trigger", ""))
            say("bound", shortcut_id, trigger, "|", str(properties.get("description", "")))
            self.bound.append(dbus.Struct((shortcut_id, {
                "description": properties.get("description", ""),
                "trigger_description": dbus.String(trigger.replace("LOGO", "Super"))}), signature="sa{sv}"))
        return self.answer(sender, options, 0, {"shortcuts": dbus.Array(self.bound, signature="(sa{sv})")})

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")


def serve(refuse):
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    keep = Portal(bus, refuse)
    name = dbus.service.BusName(PORTAL, bus, do_not_queue=True)
    say("portal ready")
    GLib.MainLoop().run()
    del keep, name


if __name__ == "__main__":
    serve("--refuse" in sys.argv[1:])
