#!/usr/bin/env bash
# The hot keys of a Wayland session through the real desktop portal: xdg-desktop-portal with its KDE backend
# and kglobalaccel5, started by D-Bus activation on the private bus, with kglobalaccel's key grabs on the
# harness's X server. The three keys are bound with their preferred triggers and answer kglobalaccel's
# invokeShortcut and a real key press; a trigger the user changes is logged, and a second start of Kestrane
# finds the user's trigger again, without a second record in kglobalaccel.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"
for program in /usr/libexec/xdg-desktop-portal /usr/lib/*/libexec/xdg-desktop-portal-kde /usr/bin/kglobalaccel5; do
  [ -x "$program" ] || fail "$program is not installed (scripts/install-deps test)"
done

# The activated services get the harness's display and folders, and the portal picks its KDE backend.
export XDG_CURRENT_DESKTOP=KDE
dbus-update-activation-environment DISPLAY XDG_CURRENT_DESKTOP XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
  XDG_STATE_HOME XDG_RUNTIME_DIR HOME QT_QPA_PLATFORM

bus_call() { dbus-send --session --print-reply --reply-timeout=20000 "$@"; }
# The portal's first start on a fresh bus loads its backends; a desktop session has it running already.
bus_call --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
  string:org.freedesktop.portal.GlobalShortcuts string:version >/dev/null || fail "the portal did not start"

# Whatever the bus started for us is stopped by pid with the rest.
adopt_services() {
  local name pid
  for name in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.kde org.kde.kglobalaccel \
    org.freedesktop.impl.portal.PermissionStore org.freedesktop.portal.Documents; do
    pid=$(bus_call --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetConnectionUnixProcessID \
      "string:$name" 2>/dev/null | sed -n 's/^ *uint32 //p') || true
    [ -n "$pid" ] && pids+=("$pid")
  done
  return 0
}
trap 'adopt_services; cleanup' EXIT

# The number of distinct colours in a window's rectangle of the screen, sampled: 1 when nothing is drawn
# there but the bare root window.
colours() {
  local geometry
  geometry=$(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
  /usr/bin/python3 - $geometry <<'PY'
import ctypes as c, sys
x, y, w, h = map(int, sys.argv[1:])
lib = c.CDLL("libX11.so.6")
lib.XOpenDisplay.restype = c.c_void_p
lib.XDefaultRootWindow.argtypes = [c.c_void_p]
lib.XDefaultRootWindow.restype = c.c_ulong
lib.XGetImage.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_int, c.c_uint, c.c_uint, c.c_ulong, c.c_int]
lib.XGetImage.restype = c.c_void_p
lib.XGetPixel.argtypes = [c.c_void_p, c.c_int, c.c_int]
lib.XGetPixel.restype = c.c_ulong
display = lib.XOpenDisplay(None)
image = lib.XGetImage(display, lib.XDefaultRootWindow(display), x, y, w, h, 0xffffffff, 2)
print(len({lib.XGetPixel(image, i, j) for i in range(0, w, 7) for j in range(0, h, 7)}))
PY
}
shown() { is_viewable "$1" && [ "$(colours "$1")" -gt 8 ]; }
gone() { is_hidden "$1" && [ "$(colours "$1")" -eq 1 ]; }

launch() {
  start "$1" env XDG_SESSION_TYPE=wayland "$bin"
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
invoke() {
  bus_call --dest=org.kde.kglobalaccel /component/Kestrane org.kde.kglobalaccel.Component.invokeShortcut \
    "string:$1" >/dev/null
}
components() {
  bus_call --dest=org.kde.kglobalaccel /kglobalaccel org.kde.KGlobalAccel.allComponents |
    sed -n 's/^ *object path "\(.*\)"/\1/p'
}

# run NAME TOGGLE_TRIGGER TOGGLE_KEYS: one start of Kestrane, its three keys through the portal and
# kglobalaccel, the toggle under the trigger the desktop has for it.
run() {
  local name=$1 trigger=$2 toggle=$3 panel
  launch "$name"
  wait_for "$name" "ready open=" 20
  wait_for "$name" "global hot keys through the desktop portal: toggle-panel=$trigger, hide-panel=Meta\+Ctrl\+Alt\+H, new-todo=Meta\+Ctrl\+Alt\+T$" 40
  adopt_services
  [ "$(components | grep -ic kestrane)" -eq 1 ] && components | grep -qx /component/Kestrane ||
    fail "kglobalaccel does not hold exactly one record of Kestrane's: $(components)"
  ! grep -q "X11 key grab" "$work/$name.out" || fail "a key went to the X11 grabs"
  panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
  until_true shown "$panel" || fail "the panel is not drawn at the start"

  invoke toggle-panel
  until_true gone "$panel" || fail "invokeShortcut toggle-panel did not hide the panel"
  invoke toggle-panel
  until_true shown "$panel" || fail "invokeShortcut toggle-panel did not show the panel again"
  invoke hide-panel
  until_true gone "$panel" || fail "invokeShortcut hide-panel did not hide the panel"

  # Real key presses: kglobalaccel's own grabs on this X server take them.
  xdotool key --clearmodifiers ctrl+alt+super+t
  until_true shown "$panel" || fail "Ctrl+Alt+Super+T did not show the panel"
  xdotool key --clearmodifiers "$toggle"
  until_true gone "$panel" || fail "$toggle did not hide the panel"
  xdotool key --clearmodifiers "$toggle"
  until_true shown "$panel" || fail "$toggle did not show the panel again"
  xdotool key --clearmodifiers ctrl+alt+super+h
  until_true gone "$panel" || fail "Ctrl+Alt+Super+H did not hide the panel"
}

run first 'Meta\+Ctrl\+Alt\+P' ctrl+alt+super+p
saved() { grep -qs '^\[Kestrane\]' "$XDG_CONFIG_HOME/kglobalshortcutsrc"; }
until_true saved || fail "kglobalaccel saved no record named Kestrane"
for entry in "toggle-panel=Meta+Ctrl+Alt+P,Meta+Ctrl+Alt+P,パネルを表示 / 隠す" \
  "hide-panel=Meta+Ctrl+Alt+H,Meta+Ctrl+Alt+H,パネルを隠す" "new-todo=Meta+Ctrl+Alt+T,Meta+Ctrl+Alt+T,新規TODOを追加"; do
  grep -qxF "$entry" "$XDG_CONFIG_HOME/kglobalshortcutsrc" || fail "kglobalaccel's record lacks $entry"
done

# The user gives the toggle Ctrl+Alt+K in the desktop's settings (Qt's key code 0x0C00004B).
bus_call --dest=org.kde.kglobalaccel /kglobalaccel org.kde.KGlobalAccel.setForeignShortcut \
  array:string:"Kestrane","toggle-panel","Kestrane","パネルを表示 / 隠す" array:int32:201326667 >/dev/null
wait_for first "global hot keys changed in the desktop's settings: .*toggle-panel=Ctrl\+Alt\+K" 10
# Quitting (here on SIGTERM, as at logout) closes the portal session itself.
start closes dbus-monitor --session "type='method_call',interface='org.freedesktop.portal.Session',member='Close'"
sleep 0.5
stop "${pids[0]}"
wait_for closes "member=Close" 5

# The desktop keeps its record under the session's token: the second start finds the user's trigger there.
run second 'Ctrl\+Alt\+K' ctrl+alt+k
echo "real portal hot keys ok"
