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
until_true is_active "$panel" || fail "the panel is not the active window"

xdotool key --clearmodifiers ctrl+comma
until_true shows "Kestrane Settings" || fail "Ctrl+, in the panel did not open the settings"
settings=$(window_named "Kestrane Settings")
xdotool windowclose "$settings" 2>/dev/null || xdotool key --window "$settings" alt+F4
until_true hidden "Kestrane Settings" || fail "closing the settings did not hide them"
xdotool windowactivate --sync "$panel"
xdotool key --clearmodifiers ctrl+comma
until_true shows "Kestrane Settings" || fail "Ctrl+, did not bring the settings back"
[ "$(window_named "Kestrane Settings")" = "$settings" ] || fail "a second settings window was made"

# The brain button is the second icon from the right of the icon strip, below the countdown.
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove $((X + WIDTH - 63)) $((Y + 96)) click 1
until_true shows "Kestrane AI" || fail "the brain button did not open the AI chat"
chat=$(window_named "Kestrane AI")
xprop -id "$chat" _NET_WM_STATE | grep -qF _NET_WM_STATE_ABOVE || fail "the AI chat does not stay on top"
[ "$(count_named "Kestrane AI")" -le 1 ] || fail "more than one AI chat window"
kill -0 "$app" || fail "the application ended"
echo "windows ok"
