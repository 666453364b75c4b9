#!/usr/bin/env python3
"""A stand-in for the desktop portal's org.freedesktop.portal.GlobalShortcuts on the session bus.

  portal-shortcuts.py [--refuse]   serves until stopped; prints "session", "bound ID TRIGGER | DESCRIPTION",
                                   and "closed" when the application closes its session
  portal-shortcuts.py press ID     makes the serving stand-in report the shortcut as activated
  portal-shortcuts.py change ID T  makes it announce that the user gave the shortcut the trigger T

With --refuse every BindShortcuts is answered with the portal's "other" response (2).
"""
import sys

import dbus
import dbus.service

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
CONTROL = "app.kestrane.Test.PortalControl"


def say(*words):
    print(*words, flush=True)


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        say("closed")
        self.remove_from_connection()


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
        self.sessions = getattr(self, "sessions", []) + [Session(self.bus, self.session)]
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

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="oa(sa{sv})")
    def ShortcutsChanged(self, session, shortcuts):
        pass

    @dbus.service.method(CONTROL, in_signature="s", out_signature="")
    def Press(self, shortcut_id):
        self.Activated(dbus.ObjectPath(self.session), shortcut_id, dbus.UInt64(0), dbus.Dictionary({}, signature="sv"))

    @dbus.service.method(CONTROL, in_signature="ss", out_signature="")
    def Change(self, shortcut_id, trigger):
        changed = dbus.Struct((shortcut_id, {"trigger_description": dbus.String(trigger)}), signature="sa{sv}")
        self.ShortcutsChanged(dbus.ObjectPath(self.session), dbus.Array([changed], signature="(sa{sv})"))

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
    arguments = sys.argv[1:]
    if arguments[:1] == ["press"]:
        dbus.Interface(dbus.SessionBus().get_object(PORTAL, PATH), CONTROL).Press(arguments[1])
    elif arguments[:1] == ["change"]:
        dbus.Interface(dbus.SessionBus().get_object(PORTAL, PATH), CONTROL).Change(arguments[1], arguments[2])
    else:
        serve("--refuse" in arguments)
