#!/usr/bin/env bash
# The hard-pinned panel (the first start's setting) beside Kestrane's own windows, on the desktop named by
# the second argument: openbox, openbox-xcompmgr, openbox-xcompmgr-shadows, openbox-picom, xfwm4,
# xfwm4-compositor, kwin, gnome-shell (X11).
# Looked at in pixels: the panel's sides are its own material to the window's edges (no dark band of a
# shadow drawn under the window), the desktop shows through the rounded corners and beside the window where
# the desktop draws no shadows of its own; Settings (gear) and the AI chat
# (brain) open clear of the panel, and the panel's picture is the same before and after they open and
# after the chat is used. A click into the chat's field gives the chat the keyboard: "abc" and Return
# there reach the chat, never the panel's composer, and the panel stays above the chat. Without a
# compositor the panel is also drawn whole when the chat is moved under it and clicked.
set -euo pipefail
bin=$1
desktop=$2
snapshot=$3
compare=$4
# The harness's own openbox serves the openbox desktops; the others start their window manager here.
case $desktop in
  openbox | openbox-xcompmgr | openbox-xcompmgr-shadows | openbox-picom) ;;
  *) export KESTRANE_HEADLESS_WM=none ;;
esac
source "$(dirname "$0")/x11-common.sh"

# Whether some client owns the selection (the window manager's, a compositing manager's).
owned() {
  python3 - "$1" <<'PY'
import ctypes as c, sys
x = c.CDLL("libX11.so.6")
x.XOpenDisplay.restype = c.c_void_p
x.XInternAtom.argtypes = [c.c_void_p, c.c_char_p, c.c_int]
x.XInternAtom.restype = c.c_ulong
x.XGetSelectionOwner.argtypes = [c.c_void_p, c.c_ulong]
x.XGetSelectionOwner.restype = c.c_ulong
display = x.XOpenDisplay(None)
sys.exit(0 if x.XGetSelectionOwner(display, x.XInternAtom(display, sys.argv[1].encode(), 0)) else 1)
PY
}
wait_owned() { until_true owned "$1" || fail "nobody took $1 for $desktop"; }

# A plain desktop colour, so that what is behind the panel is known.
xsetroot -solid '#2a6f97'
compositing=yes
# Where the desktop draws drop shadows of its own: "beside" a window, which may fall just outside the
# panel, or "under" its whole rectangle, which then shows through the panel's transparent corners.
shadows=
case $desktop in
  openbox) compositing= ;;
  openbox-xcompmgr)
    start compositor xcompmgr
    ;;
  openbox-xcompmgr-shadows)
    # Client-side shadows, the way xcompmgr is usually run: drawn under a window's whole rectangle.
    shadows=under
    start compositor xcompmgr -c
    ;;
  openbox-picom)
    # With its window shadows, drawn around a window.
    shadows=beside
    start compositor picom --config /dev/null --backend xrender --shadow
    ;;
  xfwm4)
    compositing=
    start wm xfwm4 --compositor=off
    wait_owned WM_S0
    ;;
  xfwm4-compositor)
    start wm xfwm4 --compositor=on
    wait_owned WM_S0
    ;;
  kwin)
    start wm kwin_x11 --replace
    wait_owned WM_S0
    ;;
  gnome-shell)
    # GNOME Shell asks the system bus for logind; a private bus stands in for it, with nothing on it.
    start system-bus dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/system-bus"
    until_true test -S "$work/system-bus" || fail "the private system bus did not start"
    start wm env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus" gnome-shell --x11 --replace
    wait_owned WM_S0
    shell_up() {
      dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.gnome.Shell 2>/dev/null | grep -q 'boolean true'
    }
    until_true shell_up || fail "GNOME Shell did not come up"
    ;;
  *) fail "unknown desktop $desktop" ;;
esac
[ -z "$compositing" ] || wait_owned _NET_WM_CM_S0

# geometry WINDOW: "X Y WIDTH HEIGHT" of the client area on the screen (xdotool's position counts the frame
# twice on some window managers).
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}
# apart A B: the two windows' client areas do not overlap.
apart() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$(geometry "$1")"
  read -r bx by bw bh <<<"$(geometry "$2")"
  [ $((ax + aw)) -le "$bx" ] || [ $((bx + bw)) -le "$ax" ] || [ $((ay + ah)) -le "$by" ] || [ $((by + bh)) -le "$ay" ]
}

# The panel, and the panel with six pixels of desktop on either side, the pointer away from it.
panel_picture() {
  xdotool mousemove 2 2
  sleep 0.4
  read -r px py pw ph <<<"$(geometry "$panel")"
  "$snapshot" "$px" "$py" "$pw" "$ph" "$work/$1.png"
  "$snapshot" $((px - 6)) "$py" $((pw + 12)) "$ph" "$work/$1-wide.png"
}
# What is behind the panel's transparent parts shows the desktop as it is in the screen's bottom left corner,
# away from every window and its shadow: the window's four corners, outside the content's rounding and its
# antialiased edge, unless the desktop's own shadow lies under the window, and a column just outside either
# side of the window where the desktop draws no shadows.
transparent_parts_show_the_desktop() {
  local corner=3 wide="$work/$1-wide.png" left right bottom
  "$snapshot" 0 $(($(xwininfo -root | awk '/^ *Height:/ {print $NF}') - 1)) 1 1 "$work/desktop.png"
  left=6 right=$((6 + pw - corner)) bottom=$((ph - corner))
  if [ "$shadows" != under ]; then
    for at in "$left 0" "$right 0" "$left $bottom" "$right $bottom"; do
      # shellcheck disable=SC2086  # the two coordinates
      "$compare" filled "$wide" $at "$corner" "$corner" "$work/desktop.png" || return 1
    done
  fi
  [ -n "$shadows" ] || {
    "$compare" filled "$wide" 0 0 6 "$ph" "$work/desktop.png" &&
      "$compare" filled "$wide" $((pw + 6)) 0 6 "$ph" "$work/desktop.png"
  }
}
# The six columns inside either side of the window, below and above the rounded corners and inside the
# content's one-pixel outline, are the content's plain material as it is in the main pane's padding: a
# shadow drawn under the window would show there as a dark band.
sides_show_the_material() {
  "$snapshot" $((px + 8)) $((py + ph / 2)) 1 1 "$work/material.png"
  "$compare" filled "$work/$1.png" 1 24 5 $((ph - 48)) "$work/material.png" &&
    "$compare" filled "$work/$1.png" $((pw - 6)) 24 5 $((ph - 48)) "$work/material.png"
}
panel_unchanged() { "$compare" same "$work/before.png" "$work/$1.png"; }
click_panel() {
  read -r px py pw ph <<<"$(geometry "$panel")"
  xdotool mousemove $((px + $1)) $((py + $2)) click 1
}

mkdir -p "$work/config" "$work/data"
conf="$work/config/Kestrane/Kestrane.conf"
start app env -u OPENROUTER_API_KEY XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
wait_for app "ready open=" 15
panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
# The middle of the panel is drawn, not the desktop. GNOME Shell starts in its overview, which hides every
# window until Escape leaves it.
panel_drawn() {
  [ "$desktop" != gnome-shell ] || xdotool key Escape
  sleep 0.2
  read -r px py pw ph <<<"$(geometry "$panel")"
  "$snapshot" $((px + pw / 2)) $((py + ph / 2)) 1 1 "$work/middle.png"
  "$snapshot" 0 $(($(xwininfo -root | awk '/^ *Height:/ {print $NF}') - 1)) 1 1 "$work/desktop.png"
  "$compare" differ "$work/middle.png" "$work/desktop.png" 2>/dev/null
}
until_true panel_drawn || fail "the panel is not drawn"
# Some window managers place the window once more after mapping it; the checks read where it is.
sleep 1

panel_picture before
transparent_parts_show_the_desktop before || fail "the panel's transparent parts do not show the desktop behind them"
sides_show_the_material before || fail "the panel's sides are not its material"

# The gear and the brain are the last two icons of the strip below the countdown.
click_panel $((pw - 26)) 96
until_true shows "Kestrane Settings" || fail "the gear did not open the settings"
settings=$(window_named "Kestrane Settings")
click_panel $((pw - 51)) 96
until_true shows "Kestrane AI" || fail "the brain did not open the AI chat"
chat=$(window_named "Kestrane AI")
sleep 0.5
apart "$panel" "$settings" || fail "the settings opened under the panel: $(geometry "$settings") / $(geometry "$panel")"
apart "$panel" "$chat" || fail "the AI chat opened under the panel: $(geometry "$chat") / $(geometry "$panel")"
panel_picture opened
panel_unchanged opened || fail "the panel's picture changed when the settings and the chat opened"
transparent_parts_show_the_desktop opened ||
  fail "the panel's transparent parts changed when the settings and the chat opened"

# The chat's field runs along its bottom, inside 16 pixels of padding.
read -r cx cy cw ch <<<"$(geometry "$chat")"
xdotool mousemove $((cx + 60)) $((cy + ch - 32)) click 1
until_true is_active "$chat" || fail "a click into the chat did not make it the active window"
until_true above "$panel" "$chat" || fail "the hard-pinned panel is below the clicked chat"
xdotool mousemove $((cx + cw / 2)) $((cy + 60))
sleep 0.4
"$snapshot" "$cx" "$cy" "$cw" "$ch" "$work/chat-before.png"
xdotool type --delay 30 abc
xdotool key Return
chat_changed() {
  "$snapshot" "$cx" "$cy" "$cw" "$ch" "$work/chat-after.png" &&
    "$compare" differ "$work/chat-before.png" "$work/chat-after.png" 2>/dev/null
}
until_true chat_changed || fail "\"abc\" and Return in the chat's field did not reach the chat"
sleep 0.5
is_active "$chat" || fail "the chat lost the keyboard (active: $(xdotool getactivewindow))"
added_abc() { [ -f "$conf" ] && python3 "$here/saved-document.py" "$conf" | grep -q '"title": *"abc"'; }
added_abc && fail "the keys typed into the chat went to the panel's composer and added a task"
above "$panel" "$chat" || fail "the hard-pinned panel went below the chat while it was used"
panel_picture used
panel_unchanged used || fail "the panel's picture changed after the chat was used"

if [ -z "$compositing" ]; then
  # The chat moved under the panel's right half and clicked where it shows: the window manager raises
  # it, the panel goes back above it and is drawn whole (the opaque panel hides what is under it).
  xdotool windowmove "$chat" $((px + pw / 2)) "$py"
  sleep 0.5
  read -r cx cy cw ch <<<"$(geometry "$chat")"
  xdotool mousemove $((cx + cw - 30)) $((cy + ch / 2)) click 1
  until_true is_active "$chat" || fail "a click into the moved chat did not make it the active window"
  until_true above "$panel" "$chat" || fail "the hard-pinned panel stayed below the moved chat"
  panel_picture under
  panel_unchanged under || fail "the panel is not drawn whole above the chat moved under it"
fi
kill -0 "${pids[-1]}" 2>/dev/null || fail "the application ended"
echo "panel beside windows ok ($desktop)"
