#!/usr/bin/env bash
# The tray item on a real tray host: the application starts without a tray, the item appears as soon as a
# tray does, a click brings the hidden panel back, and a right click or a Ctrl-click opens the menu without
# showing it.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"
command -v trayer >/dev/null || fail "trayer (the tray host of the tests) is not installed"

# A popup menu of ours: a mapped override-redirect window of the application other than the item.
menu_open() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    [ "$id" -ne $((item)) ] || continue
    xwininfo -id "$id" | grep -q "Override Redirect State: yes" && return 0
  done
  return 1
}
menu_closed() { ! menu_open; }

mkdir -p "$work/config" "$work/data"
start app env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
app=${pids[-1]}
wait_for app "ready open=2 todayDone=0" 10
panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)

# No tray yet: nothing failed, and the item appears once a tray host starts.
grep -q "status bar ready" "$work/app.out" || fail "no status bar line"
start tray trayer --edge top --align right --widthtype request --height 28 --transparent false
until_true has_tray_item || fail "the item did not appear in the tray that started later"
item=$(tray_item)
# The host reparents the item before it maps it: a click before that reaches the tray, not the item.
until_true is_viewable "$item" || fail "the item in the tray was never mapped"

xdotool key --clearmodifiers ctrl+alt+super+h
until_true is_hidden "$panel" || fail "Ctrl+Alt+Super+H did not hide the panel"

# A right click opens the status menu and leaves the panel hidden.
menu_closed || fail "a menu is open before any click"
xdotool mousemove --window "$item" 8 8 click 3
until_true menu_open || fail "a right click did not open the status menu"
is_hidden "$panel" || fail "a right click showed the panel"
xdotool key Escape
until_true menu_closed || fail "Escape did not close the status menu"

# So does a click with Ctrl held.
xdotool mousemove --window "$item" 8 8 keydown ctrl click 1 keyup ctrl
until_true menu_open || fail "a Ctrl-click did not open the status menu"
is_hidden "$panel" || fail "a Ctrl-click showed the panel"
xdotool key Escape
until_true menu_closed || fail "Escape did not close the status menu"

# A plain left click brings the panel back.
xdotool mousemove --window "$item" 8 8 click 1
until_true is_viewable "$panel" || fail "a click on the item did not show the panel"
echo "status item ok"
