#!/usr/bin/env bash
# The real binary on a real X server with a window manager: first start with the seeded list, the panel
# mapped and active, the show/hide hot key, and the demonstration mode that writes nothing.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"

panel_window() { xdotool search --onlyvisible --name '^Kestrane$' 2>/dev/null | head -n1 || true; }
has_panel() { [ -n "$(panel_window)" ]; }
width_of() { xwininfo -id "$1" | sed -n 's/^ *Width: //p'; }
is_wide() { [ "$(width_of "$1")" = "$2" ]; }

# launch NAME ARGS...: the binary with its own configuration and data folders.
launch() {
  local name=$1
  shift
  mkdir -p "$work/$name/config" "$work/$name/data"
  start "$name" env XDG_CONFIG_HOME="$work/$name/config" XDG_DATA_HOME="$work/$name/data" "$bin" "$@"
}
stop_last() {
  kill "${pids[-1]}" 2>/dev/null || true
  wait "${pids[-1]}" 2>/dev/null || true
}

# Hiding a panel when no Kestrane runs starts none.
mkdir -p "$work/first/config" "$work/first/data"
out=$(env XDG_CONFIG_HOME="$work/first/config" XDG_DATA_HOME="$work/first/data" timeout 20 "$bin" --hide-panel 2>&1) ||
  fail "--hide-panel without a running instance: $out"
[ "$out" = "[app] info: Kestrane is not running; no panel to hide" ] || fail "--hide-panel without a running instance: $out"
has_panel && fail "--hide-panel started a panel"

# First start: the seed, the launch lines in order, the panel mapped as the active window.
launch first
wait_for first "ready open=2 todayDone=0" 10
grep -q "loaded defaults (first launch)" "$work/first.out" || fail "no first-launch seed"
order=$(grep -oE "Kestrane starting args=|launch accessory mode verbose=false|status bar ready|ready open=" \
  "$work/first.out" | tr '\n' '|')
[ "$order" = "Kestrane starting args=|launch accessory mode verbose=false|status bar ready|ready open=|" ] ||
  fail "launch lines out of order: $order"
until_true has_panel || fail "the panel was not mapped"
win=$(panel_window)
xprop -id "$win" WM_NAME | grep -qF '"Kestrane"' || fail "WM_NAME is not Kestrane"
wait_active "$win"
# The network stack is loaded with the first AI request, not at start. The widgets' library shows that the
# maps read are the panel's own.
maps=$(cat "/proc/${pids[-1]}/maps") || fail "the panel's memory maps could not be read"
grep -q libQt6Widgets <<<"$maps" || fail "the maps read are not the panel's"
! grep -q libQt6Network <<<"$maps" || fail "the panel started with QtNetwork loaded"

# The show/hide hot key toggles the panel; shown again, it is the active window again.
xdotool key --clearmodifiers ctrl+alt+super+p
until_true is_hidden "$win" || fail "Ctrl+Alt+Super+P did not hide the panel"
xdotool key --clearmodifiers ctrl+alt+super+p
until_true is_viewable "$win" || fail "Ctrl+Alt+Super+P did not show the panel again"
wait_active "$win"

# A second start (autostart plus a manual launch) never runs beside the first: it asks the first for its
# panel and ends by itself with status 0 and one line.
first_pid=${pids[-1]}
xdotool key --clearmodifiers ctrl+alt+super+h
until_true is_hidden "$win" || fail "Ctrl+Alt+Super+H did not hide the panel"
again() {
  env XDG_CONFIG_HOME="$work/first/config" XDG_DATA_HOME="$work/first/data" "$@" timeout 20 "$bin" 2>&1
}
# one_line_exit WHAT STATUS REGEX COMMAND...: the command ends with STATUS and prints one line, matching the
# extended REGEX (a refusal to start says why in one line rather than a trace).
one_line_exit() {
  local what=$1 wanted=$2 pattern=$3 out status
  shift 3
  set +e
  out=$("$@" 2>&1)
  status=$?
  set -e
  [ $status -eq "$wanted" ] || fail "$what: status $status, output: $out"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$what: not one line: $out"
  printf '%s\n' "$out" | grep -qE -- "$pattern" || fail "$what: $out"
}
one_line_exit "second start" 0 "Kestrane is already running; asked it to show its panel" again
until_true is_viewable "$win" || fail "the second start did not bring the first panel back"
wait_active "$win"
[ "$(xdotool search --onlyvisible --name '^Kestrane$' | wc -l)" -eq 1 ] || fail "two panels"

# Without a session bus, the lock beside the settings file keeps a second writer out.
one_line_exit "second start without a bus" 1 "^kestrane: not starting: another Kestrane of this user is running" \
  again DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
kill -0 "$first_pid" || fail "the first instance ended"

# The debug modes are not held back.
timeout 20 "$bin" --debug-preserve-completed | grep -q '"count": 4' || fail "a debug mode was held back"

# The demonstration: the board is open (the wide panel, its content 692 pixels wide) and nothing is saved. It runs beside the real
# application, which it does not disturb.
launch demo --marketing-demo
wait_for demo "ready open=1 todayDone=0" 10
kill "$first_pid"
wait "$first_pid" 2>/dev/null || true
until_true has_panel || fail "demo: the panel was not mapped"
win=$(panel_window)
until_true is_wide "$win" 692 || fail "demo: the panel is $(width_of "$win") wide, not 692"
[ -z "$(ls -A "$work/demo/config")" ] || fail "demo: wrote $(ls -A "$work/demo/config")"
stop_last
# No display to reach: one line naming what is missing and status 1, not Qt's abort.
for display in "" ":97"; do
  one_line_exit "no display '$display'" 1 '^kestrane: cannot start: .*display' \
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" XDG_CONFIG_HOME="$work/nodisplay" \
    XDG_DATA_HOME="$work/nodisplay" "$bin"
done
[ ! -e "$work/nodisplay" ] || fail "no display: wrote $(ls -A "$work/nodisplay")"
echo "app start-up ok"
