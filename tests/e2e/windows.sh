#!/usr/bin/env bash
# The settings and AI chat windows reached from the running panel: Ctrl+, opens "Kestrane Settings" once,
# the brain button of the icon strip opens "Kestrane AI", and closing either only hides it.
set -euo pipefail
bin=$1
[ -n "${DISPLAY:-}" ] || { echo "FAIL: needs an X display; run through scripts/headless" >&2; exit 1; }
work=$(mktemp -d)
app=
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && sed 's/^/  log: /' "$work/log" >&2
  exit 1
}
trap '[ -n "$app" ] && { kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; }; rm -rf "$work"' EXIT

# Polls a condition for up to ten seconds.
until_true() {
  for _ in $(seq 1 200); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  return 1
}

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
shows() { [ -n "$(window_named "$1")" ]; }
hidden() { [ -z "$(window_named "$1")" ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
count_named() { xdotool search --name "^$1\$" 2>/dev/null | wc -l; }

mkdir -p "$work/config" "$work/data"
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin" >"$work/log" 2>&1 &
app=$!
until_true shows Kestrane || fail "the panel was not mapped"
panel=$(window_named Kestrane)
xdotool windowactivate --sync "$panel"
until_true is_active "$panel" || fail "the panel could not be made the active window"

xdotool key --clearmodifiers ctrl+comma
until_true shows "Kestrane Settings" || fail "Ctrl+, in the panel did not open the settings"
settings=$(window_named "Kestrane Settings")
# Moved by the user, closed and shown again: the same one window, where the user left it. (Closing gives
# the window a new X id, so it is told by its title and place.)
xdotool windowmove --sync "$settings" 40 50
moved=$(xdotool getwindowgeometry "$settings" | sed -n 's/^ *Position: //p')
# Alt+F4 is the window manager's close: the window gets WM_DELETE_WINDOW, as from its close button.
xdotool windowactivate --sync "$settings"
xdotool key --clearmodifiers alt+F4
until_true hidden "Kestrane Settings" || fail "closing the settings did not hide them"
kill -0 "$app" || fail "closing the settings ended the application"
xdotool windowactivate --sync "$panel"
xdotool key --clearmodifiers ctrl+comma
until_true shows "Kestrane Settings" || fail "Ctrl+, did not bring the settings back"
[ "$(count_named "Kestrane Settings")" -eq 1 ] || fail "a second settings window was made"
again=$(xdotool getwindowgeometry "$(window_named "Kestrane Settings")" | sed -n 's/^ *Position: //p')
[ "$again" = "$moved" ] || fail "the settings came back at $again, not where they were left ($moved)"

# The brain button is the second icon from the right of the icon strip, below the countdown.
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove $((X + WIDTH - 63)) $((Y + 96)) click 1
until_true shows "Kestrane AI" || fail "the brain button did not open the AI chat"
chat=$(window_named "Kestrane AI")
xprop -id "$chat" _NET_WM_STATE | grep -qF _NET_WM_STATE_ABOVE || fail "the AI chat does not stay on top"
[ "$(count_named "Kestrane AI")" -le 1 ] || fail "more than one AI chat window"
kill -0 "$app" || fail "the application ended"
echo "windows ok"
