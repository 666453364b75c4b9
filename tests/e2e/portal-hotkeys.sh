#!/usr/bin/env bash
# The hot keys of a Wayland session, through a GlobalShortcuts stand-in on the private bus, for what the real
# portal (portal-kde.sh) does not do on demand: a portal that refuses the binding leaves the X11 grabs
# (through XWayland) in charge, and Kestrane names the command-line forms for the desktop's own shortcuts.
# The windows still run on the harness's X server.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"
portal="$here/portal-shortcuts.py"
dbus_python "dbus, gi" "python3-dbus and python3-gi (the portal stand-in) are not installed"

# launch NAME: the binary as a Wayland session starts it, with its own configuration and data folders.
launch() {
  mkdir -p "$work/$1/config" "$work/$1/data"
  start "$1" env XDG_SESSION_TYPE=wayland XDG_CONFIG_HOME="$work/$1/config" XDG_DATA_HOME="$work/$1/data" "$bin"
}
# A portal that refuses: the grabs take the keys.
start refusing "$py" "$portal" --refuse
wait_for refusing "portal ready" 10
launch app
wait_for app "ready open=" 10
wait_for app "global hot keys refused by the desktop portal: binding refused \(response 2\); 3 of 3 taken as X11 key grabs instead" 10
wait_for app 'global hot keys reach Kestrane only while an X11 window has the focus; for every window, give the desktop.s own keyboard shortcuts the commands "kestrane --toggle-panel", "kestrane --hide-panel" and "kestrane --new-todo"$' 10
panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
xdotool key --clearmodifiers ctrl+alt+super+h
until_true is_hidden "$panel" || fail "after the refusal the X11 grab did not hide the panel"
echo "portal hot keys ok"
