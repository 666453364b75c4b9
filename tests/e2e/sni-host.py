#!/usr/bin/env python3
"""A stand-in for a StatusNotifier host (the part of a panel that draws the items) beside the desktop's real
watcher on the session bus, for the end-to-end checks.

  sni-host.py host               owns a org.kde.StatusNotifierHost- name as Plasma's host does, registers it
                                 with the watcher and prints "shown SERVICE" for each item the watcher has
  sni-host.py items              prints the items the watcher has, one a line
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


def watcher_items(bus):
    watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")
    return [str(name) for name in
            dbus.Interface(watcher, dbus.PROPERTIES_IFACE).Get(WATCHER, "RegisteredStatusNotifierItems")]


def host():
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib
    import os
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.kde.StatusNotifierHost-%d" % os.getpid(), bus, do_not_queue=True)

    def shown(service):
        say("shown", str(service).split("/")[0])

    bus.add_signal_receiver(shown, "StatusNotifierItemRegistered", WATCHER)
    watcher = dbus.Interface(bus.get_object(WATCHER, "/StatusNotifierWatcher"), WATCHER)
    watcher.RegisterStatusNotifierHost(name.get_name())
    for service in watcher_items(bus):
        shown(service)
    say("host ready")
    GLib.MainLoop().run()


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
    say("tooltip", str(tool_tip[2]).replace("\n", "|"), "||", str(tool_tip[3]).replace("\n", "|"))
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
    if command == "host":
        host()
    elif command == "items":
        for service in watcher_items(dbus.SessionBus()):
            say(service)
    elif command == "dump":
        dump(sys.argv[2])
    elif command == "activate":
        dbus.Interface(item(sys.argv[2]), ITEM).Activate(0, 0)
    elif command == "click":
        click(sys.argv[2], sys.argv[3])
