#!/usr/bin/env python3
"""A stand-in for a StatusNotifier desktop on the session bus, for the end-to-end checks.

  sni-host.py watcher            owns org.kde.StatusNotifierWatcher; prints "registered SERVICE" per item and
                                 "unregistered SERVICE" when the item's name leaves the bus
  sni-host.py dump SERVICE       prints the item's label, guide and tooltip and its menu, read as a host does
  sni-host.py activate SERVICE   a primary click on the item
  sni-host.py click SERVICE TEXT a click on the menu entry that reads TEXT
"""
import sys

import dbus
import dbus.service

ITEM = "org.kde.StatusNotifierItem"
WATCHER = "org.kde.StatusNotifierWatcher"
MENU = "com.canonical.dbusmenu"


def say(*words):
    print(*words, flush=True)


def unmnemonic(label):
    """A dbusmenu label as shown: "__" is one underscore, a lone "_" only marks the next letter."""
    out, i = [], 0
    while i < len(label):
        if label[i] == "_":
            if label[i + 1:i + 2] == "_":
                out.append("_")
                i += 2
                continue
            i += 1
            continue
        out.append(label[i])
        i += 1
    return "".join(out)


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.items = []
        bus.add_signal_receiver(self.name_owner_changed, "NameOwnerChanged", "org.freedesktop.DBus",
                                "org.freedesktop.DBus", "/org/freedesktop/DBus")

    def name_owner_changed(self, name, old_owner, new_owner):
        if name in self.items and not new_owner:
            self.items.remove(name)
            say("unregistered", name)
            self.StatusNotifierItemUnregistered(name)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierItem(self, service):
        self.items.append(service)
        say("registered", service)
        self.StatusNotifierItemRegistered(service)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
                "IsStatusNotifierHostRegistered": True, "ProtocolVersion": dbus.Int32(0)}


def watcher():
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    keep = Watcher(bus)
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    say("watcher ready")
    GLib.MainLoop().run()
    del keep, name


def item(service):
    bus = dbus.SessionBus()
    return bus.get_object(service, "/StatusNotifierItem")


def menu_entries(service):
    properties = dbus.Interface(item(service), dbus.PROPERTIES_IFACE).GetAll(ITEM)
    menu = dbus.Interface(dbus.SessionBus().get_object(service, properties["Menu"]), MENU)
    menu.AboutToShow(0)
    revision, (root, root_properties, children) = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
    for child in children:
        entry_id, entry, _ = child
        if entry.get("type") == "separator":
            yield entry_id, None, entry
        else:
            yield entry_id, str(entry.get("label", "")), entry


def dump(service):
    properties = dbus.Interface(item(service), dbus.PROPERTIES_IFACE).GetAll(ITEM)
    say("label", str(properties["XAyatanaLabel"]))
    say("guide", str(properties["XAyatanaLabelGuide"]))
    tool_tip = properties["ToolTip"]
    say("tooltip", str(tool_tip[2]), "|", str(tool_tip[3]).replace("\n", "|"))
    say("icons", " ".join("%dx%d" % (w, h) for w, h, _ in properties["IconPixmap"]))
    for entry_id, label, entry in menu_entries(service):
        if label is None:
            say("separator")
        else:
            say("entry", unmnemonic(label), "| raw", label, "| enabled" if entry.get("enabled", True) else "| disabled")


def click(service, text):
    for entry_id, label, _ in menu_entries(service):
        if label is not None and unmnemonic(label) == text:
            properties = dbus.Interface(item(service), dbus.PROPERTIES_IFACE).GetAll(ITEM)
            menu = dbus.Interface(dbus.SessionBus().get_object(service, properties["Menu"]), MENU)
            menu.Event(entry_id, "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))
            return
    sys.exit("no entry reads " + text)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "watcher":
        watcher()
    elif command == "dump":
        dump(sys.argv[2])
    elif command == "activate":
        dbus.Interface(item(sys.argv[2]), ITEM).Activate(0, 0)
    elif command == "click":
        click(sys.argv[2], sys.argv[3])
