#!/usr/bin/env python3
"""Keys and clicks that enter GNOME Shell as a real keyboard and mouse would, through mutter's RemoteDesktop
on the session bus: the compositor decides which window gets them, as it does for the user's own.

  compositor-input.py   reads commands on stdin, prints "ready" and then "sent COMMAND" for each:
    key ctrl+alt+super+p      presses the keys in order and releases them in reverse
    click X Y                 a left click at the screen position X, Y
The pointer moves relatively (there is no stream to place it absolutely): first into the bottom right
corner, given by --corner X,Y, then by the difference. The pointer's acceleration must be off (flat).
"""
import sys

import dbus

SERVICE = "org.gnome.Mutter.RemoteDesktop"
KEYSYMS = {"escape": 0xff1b, "ctrl": 0xffe3, "alt": 0xffe9, "super": 0xffeb, "shift": 0xffe1}
BUTTON_LEFT = 0x110


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1:
        return ord(name)
    raise ValueError("unknown key " + name)


def main():
    corner = (1279.0, 799.0)
    for argument in sys.argv[1:]:
        if argument.startswith("--corner="):
            corner = tuple(float(v) for v in argument.split("=", 1)[1].split(","))
    bus = dbus.SessionBus()
    path = dbus.Interface(bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop"), SERVICE).CreateSession()
    session = dbus.Interface(bus.get_object(SERVICE, path), SERVICE + ".Session")
    session.Start()
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "key":
            keys = [keysym(name) for name in words[1].split("+")]
            for key in keys:
                session.NotifyKeyboardKeysym(dbus.UInt32(key), True)
            for key in reversed(keys):
                session.NotifyKeyboardKeysym(dbus.UInt32(key), False)
        elif words[0] == "click":
            x, y = float(words[1]), float(words[2])
            # The top left corner is GNOME's hot corner, which opens the overview: home the other way.
            session.NotifyPointerMotionRelative(dbus.Double(10000.0), dbus.Double(10000.0))
            session.NotifyPointerMotionRelative(dbus.Double(x - corner[0]), dbus.Double(y - corner[1]))
            session.NotifyPointerButton(dbus.Int32(BUTTON_LEFT), True)
            session.NotifyPointerButton(dbus.Int32(BUTTON_LEFT), False)
        print("sent", line.strip(), flush=True)
    session.Stop()


if __name__ == "__main__":
    main()
