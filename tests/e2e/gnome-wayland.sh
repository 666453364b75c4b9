#!/usr/bin/env bash
# A GNOME Wayland session: GNOME Shell as a headless Wayland compositor with its XWayland, on a private bus
# whose portal has no GlobalShortcuts (as GNOME 43's has none). Keys and clicks enter through the compositor,
# as the user's own do. Kestrane says that its keys reach it only from X11 windows and names the
# command-line forms; the hot key shows and hides the panel on every press from an X11 window, clicked back
# into between presses; with a native Wayland window in front the key does not reach Kestrane, and the forms
# act on the running instance.
set -euo pipefail
bin=$1
# GNOME Shell is the window manager here; the harness's display stays unused.
export KESTRANE_HEADLESS_WM=none
source "$(dirname "$0")/x11-common.sh"
command -v gnome-shell >/dev/null || { echo "gnome-shell is not installed"; exit 77; }

# GNOME Shell looks up logind on the system bus; an empty bus of our own is enough for it to start.
start system-bus dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/system-bus"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/system-bus"
mkdir -p "$work/portals"
cp /usr/share/xdg-desktop-portal/portals/gnome-shell.portal "$work/portals/" 2>/dev/null || true
export XDG_CURRENT_DESKTOP=GNOME XDG_DESKTOP_PORTAL_DIR="$work/portals"
dbus-update-activation-environment XDG_CURRENT_DESKTOP XDG_DESKTOP_PORTAL_DIR XDG_CONFIG_HOME XDG_DATA_HOME \
  XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR HOME DBUS_SYSTEM_BUS_ADDRESS
# Clicks are placed by relative motion, which must not be accelerated.
gsettings set org.gnome.desktop.peripherals.mouse accel-profile flat

# What the bus started for the shell is stopped by pid with the rest.
adopt_services() {
  local name pid
  for name in $(dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames |
    sed -n 's/^ *string "\([^:][^"]*\)"/\1/p'); do
    [ "$name" = org.freedesktop.DBus ] && continue
    pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null | sed -n 's/^ *uint32 //p') || true
    [ -n "$pid" ] && [ "$pid" != $$ ] && pids+=("$pid")
  done
  return 0
}
trap 'adopt_services; cleanup' EXIT

(unset DISPLAY; exec gnome-shell --headless --wayland --virtual-monitor 1280x800) >"$work/shell.out" 2>&1 &
pids+=($!)
wait_for shell "Using public X11 display :[0-9]+" 30
export DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/shell.out" | head -n1)
export WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland
for _ in $(seq 1 100); do
  XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1) && [ -n "$XAUTHORITY" ] && break
  sleep 0.1
done
export XAUTHORITY
until_true xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || fail "GNOME Shell did not manage XWayland's windows"

mkfifo "$work/input"
# Opened for reading and writing, so that neither end waits for the other.
exec 7<>"$work/input"
/usr/bin/python3 "$here/compositor-input.py" --corner=1279,799 <&7 >"$work/input.out" 2>&1 &
pids+=($!)
wait_for input '^ready$' 10
sent=0
# send COMMAND: one command to the compositor's input, waited for.
send() {
  echo "$*" >&7
  sent=$((sent + 1))
  wait_count input '^sent ' "$sent"
}
# The shell starts in its overview; Escape leaves it for the desktop.
send key escape

start other xmessage -geometry 300x100+50+500 -name kestrane-other "another program"
other=$(window_of kestrane-other)
start app "$bin"
wait_for app "ready open=" 20
wait_for app "global hot keys: X11 key grabs through XWayland; the desktop offers no GlobalShortcuts portal"
wait_for app 'global hot keys reach Kestrane only while an X11 window has the focus; for every window, give the desktop.s own keyboard shortcuts the commands "kestrane --toggle-panel", "kestrane --hide-panel" and "kestrane --new-todo"$'
[ "$(count app 'reach Kestrane only while')" -eq 1 ] || fail "the way around was said more than once"
panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)

# Every press counts, also after a click back into the other X11 window.
for press in 1 2 3 4 5 6; do
  send click 150 590
  wait_active "$other"
  send key ctrl+alt+super+p
  if [ $((press % 2)) -eq 1 ]; then
    until_true is_hidden "$panel" || fail "press $press did not hide the panel"
  else
    until_true is_viewable "$panel" || fail "press $press did not show the panel"
  fi
done

# A native Wayland window in front: the key goes to it, not to Kestrane; the desktop's own shortcut would
# run the forms instead.
start native foot --app-id kestrane-native --window-size-pixels=1000x600 -e sleep 120
# The shell centres it (140..1140, 100..700); a click left of the panel gives it the keyboard once it is
# there. XWayland's active window is none while a native window has the focus.
native_focused() {
  send click 200 400
  [ "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# //p')" = 0x0 ]
}
for _ in $(seq 1 40); do native_focused && break; sleep 0.25; done
native_focused || fail "the native window did not take the focus"
send key ctrl+alt+super+p
sleep 0.5
is_viewable "$panel" || fail "the hot key reached Kestrane from a native window"
form() {
  local out
  out=$("$bin" "$1" 2>&1) || fail "kestrane $1 failed: $out"
  printf '%s\n' "$out" | grep -qF "Kestrane is already running; $2" || fail "kestrane $1: $out"
}
form --hide-panel "asked it to hide its panel"
until_true is_hidden "$panel" || fail "kestrane --hide-panel did not hide the panel"
form --toggle-panel "asked it to show or hide its panel"
until_true is_viewable "$panel" || fail "kestrane --toggle-panel did not show the panel"
form --toggle-panel "asked it to show or hide its panel"
until_true is_hidden "$panel" || fail "kestrane --toggle-panel did not hide the panel"
form --new-todo "asked it for a new TODO"
until_true is_viewable "$panel" || fail "kestrane --new-todo did not show the panel"
echo "GNOME Wayland hot keys ok"
