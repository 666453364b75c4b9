# Shared by the X11 end-to-end scripts, sourced first thing. Each script runs on a display of its own, so
# the global keys it grabs and the windows it activates never meet another test running at the same time.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${KESTRANE_E2E_OWN_DISPLAY:-}" ]; then
  export KESTRANE_E2E_OWN_DISPLAY=1
  exec "$here/../../scripts/headless" "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for out in "$work"/*.out; do
    [ -e "$out" ] && { echo "--- $(basename "$out")" >&2; cat "$out" >&2; }
  done
  exit 1
}

# start NAME COMMAND...: runs a program in the background, its output in $work/NAME.out.
start() {
  local name=$1
  shift
  "$@" >"$work/$name.out" 2>&1 &
  pids+=($!)
}

# wait_for NAME REGEX [SECONDS]: waits until a line of NAME's output matches.
wait_for() {
  local name=$1 pattern=$2 seconds=${3:-5}
  local deadline=$((SECONDS + seconds))
  until grep -qE -- "$pattern" "$work/$name.out" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "$name did not print /$pattern/ within ${seconds}s"
    sleep 0.05
  done
}

# count NAME REGEX: how many lines of NAME's output match.
count() { grep -cE -- "$2" "$work/$1.out" 2>/dev/null || true; }

# wait_count NAME REGEX N [SECONDS]: waits until at least N lines of NAME's output match.
wait_count() {
  local name=$1 pattern=$2 wanted=$3 seconds=${4:-5}
  local deadline=$((SECONDS + seconds))
  until [ "$(count "$name" "$pattern")" -ge "$wanted" ]; do
    [ $SECONDS -lt $deadline ] || fail "$name did not print /$pattern/ $wanted times within ${seconds}s"
    sleep 0.05
  done
}

# until_true COMMAND...: polls the command for up to ten seconds.
until_true() {
  for _ in $(seq 1 200); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# window_named TITLE: the first mapped window with exactly that title, empty when there is none.
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
shows() { [ -n "$(window_named "$1")" ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
stack_index() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^.*# //' | tr -d ' ' | tr ',' '\n' |
    grep -nxF "$(printf '0x%x' "$1")" | cut -d: -f1
}
# above A B: window A is higher than window B in the window manager's stacking order.
above() {
  local a b
  a=$(stack_index "$1")
  b=$(stack_index "$2")
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ]
}

# app_entry FILE NAME EXEC [WM_CLASS]: a desktop entry for an application to block.
app_entry() {
  {
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\n' "$2" "$3"
    [ -z "${4:-}" ] || printf 'StartupWMClass=%s\n' "$4"
  } >"$1"
}

# dbus_python MODULES MESSAGE: sets py to Debian's interpreter, where python3-dbus is installed, even when
# another python3 comes first in PATH, and fails with MESSAGE when it cannot import MODULES.
dbus_python() {
  py=/usr/bin/python3
  [ -x "$py" ] || py=python3
  "$py" -c "import $1" 2>/dev/null || fail "$2"
}

# has_name NAME: whether someone owns the name on the session bus.
has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    "string:$1" 2>/dev/null | grep -q 'boolean true'
}
# The services the session's StatusNotifierWatcher has registered, one a line.
watcher_items() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:RegisteredStatusNotifierItems 2>/dev/null | sed -n 's/^ *string "\(.*\)"$/\1/p'
}

# The map state of a window, and whether it is on screen.
map_state() { xwininfo -id "$1" | sed -n 's/^ *Map State: //p'; }
is_viewable() { [ "$(map_state "$1")" = IsViewable ]; }
is_hidden() { [ "$(map_state "$1")" != IsViewable ]; }

# window_of INSTANCE: the client window with this WM_CLASS instance, once it is mapped.
window_of() { xdotool search --sync --onlyvisible --classname "^$1\$" | head -n1; }

activate() {
  xdotool windowactivate --sync "$1" || true
  [ "$(xdotool getactivewindow)" = "$1" ] || fail "window $1 did not become active"
}

# wait_active WINDOW [SECONDS]
wait_active() {
  local deadline=$((SECONDS + ${2:-5}))
  until [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; do
    [ $SECONDS -lt $deadline ] || fail "window $1 is not active (active: $(xdotool getactivewindow 2>/dev/null))"
    sleep 0.05
  done
}

# The core modifier state of the pointer's query (Mod2 is NumLock in the usual map).
modifier_state() {
  python3 - <<'PY'
import ctypes as c
x = c.CDLL("libX11.so.6")
x.XOpenDisplay.restype = c.c_void_p
x.XDefaultRootWindow.argtypes = [c.c_void_p]
x.XDefaultRootWindow.restype = c.c_ulong
x.XQueryPointer.argtypes = [c.c_void_p, c.c_ulong] + [c.c_void_p] * 7
display = x.XOpenDisplay(None)
words = [c.c_ulong(), c.c_ulong()]
ints = [c.c_int() for _ in range(4)]
mask = c.c_uint()
x.XQueryPointer(display, x.XDefaultRootWindow(display), *[c.byref(v) for v in words + ints], c.byref(mask))
print(mask.value)
PY
}

# The status item's embedded icon: a window of ours inside trayer's panel (the tests' XEmbed tray), and
# whether it is there.
tray_item() {
  local panel
  panel=$(xdotool search --classname '^panel$' 2>/dev/null | head -n1 || true)
  [ -n "$panel" ] || return 0
  xwininfo -tree -id "$panel" | sed -n 's/^ *\(0x[0-9a-f]*\) .*("kestrane" "Kestrane").*/\1/p' | head -n1
}
has_tray_item() { [ -n "$(tray_item)" ]; }
no_tray_item() { [ -z "$(tray_item)" ]; }
