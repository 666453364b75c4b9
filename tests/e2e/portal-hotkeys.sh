#!/usr/bin/env bash
# The hot keys of a Wayland session, through a GlobalShortcuts stand-in on the private bus: three shortcuts
# bound under stable names with their descriptions and the preferred triggers, the portal's Activated for the
# toggle hides and then shows the panel, and a trigger the user changes is logged. A portal that refuses the
# binding leaves the X11 grabs (through XWayland) in charge. The windows still run on the harness's X server.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"
portal="$here/portal-shortcuts.py"
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" -c 'import dbus, gi' 2>/dev/null || fail "python3-dbus and python3-gi (the portal stand-in) are not installed"

# launch NAME: the binary as a Wayland session starts it, with its own configuration and data folders.
launch() {
  mkdir -p "$work/$1/config" "$work/$1/data"
  start "$1" env XDG_SESSION_TYPE=wayland XDG_CONFIG_HOME="$work/$1/config" XDG_DATA_HOME="$work/$1/data" "$bin"
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

start portal "$py" "$portal"
wait_for portal "portal ready" 10
launch app
wait_for app "ready open=" 10
wait_for portal "^bound new-todo" 10
grep -qxF "bound toggle-panel CTRL+ALT+LOGO+p | パネルを表示 / 隠す" "$work/portal.out" || fail "toggle-panel not bound as expected"
grep -qxF "bound hide-panel CTRL+ALT+LOGO+h | パネルを隠す" "$work/portal.out" || fail "hide-panel not bound as expected"
grep -qxF "bound new-todo CTRL+ALT+LOGO+t | 新規TODOを追加" "$work/portal.out" || fail "new-todo not bound as expected"
[ "$(count portal '^session$')" -eq 1 ] || fail "not exactly one portal session"
wait_for app "global hot keys through the desktop portal: toggle-panel=CTRL\+ALT\+Super\+p, hide-panel=CTRL\+ALT\+Super\+h, new-todo=CTRL\+ALT\+Super\+t" 10

panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
"$py" "$portal" press toggle-panel
until_true is_hidden "$panel" || fail "the portal's toggle did not hide the panel"
"$py" "$portal" press toggle-panel
until_true is_viewable "$panel" || fail "the portal's toggle did not show the panel again"
# The portal's keys replace the grabs: the X11 combination reaches nobody.
xdotool key --clearmodifiers ctrl+alt+super+p
sleep 0.5
is_viewable "$panel" || fail "an X11 grab answered beside the portal"

"$py" "$portal" change toggle-panel "CTRL+ALT+k"
wait_for app "global hot keys changed in the desktop's settings: toggle-panel=CTRL\+ALT\+k" 10
# Quitting (here on SIGTERM, as at logout) closes the portal session.
stop "${pids[1]}"
wait_for portal "^closed$" 5
stop "${pids[0]}"

# A portal that refuses: the grabs take the keys.
start refusing "$py" "$portal" --refuse
wait_for refusing "portal ready" 10
launch second
wait_for second "ready open=" 10
wait_for second "global hot keys refused by the desktop portal: binding refused \(response 2\); 3 of 3 taken as X11 key grabs instead" 10
panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
xdotool key --clearmodifiers ctrl+alt+super+h
until_true is_hidden "$panel" || fail "after the refusal the X11 grab did not hide the panel"
echo "portal hot keys ok"
