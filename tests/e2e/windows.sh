#!/usr/bin/env bash
# The settings and AI chat windows reached from the running panel: Ctrl+, opens "Kestrane Settings" once,
# the brain button of the icon strip opens "Kestrane AI" on every desktop, and closing either only hides it.
# The hard-pinned panel (the first start's setting) stays above both, also when they take the focus.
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
# above A B: window A is higher than window B in the window manager's stacking order.
stack_index() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^.*# //' | tr -d ' ' | tr ',' '\n' |
    grep -nxF "$(printf '0x%x' "$1")" | cut -d: -f1
}
above() {
  local a b
  a=$(stack_index "$1")
  b=$(stack_index "$2")
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ]
}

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
until_true above "$panel" "$(window_named "Kestrane Settings")" || fail "the hard-pinned panel is below the settings"

# The brain button is the second icon from the right of the icon strip, below the countdown.
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove $((X + WIDTH - 51)) $((Y + 96)) click 1
until_true shows "Kestrane AI" || fail "the brain button did not open the AI chat"
chat=$(window_named "Kestrane AI")
xprop -id "$chat" _NET_WM_STATE | grep -qF _NET_WM_STATE_ABOVE || fail "the AI chat does not stay on top"
all_desktops() { xprop -id "$chat" _NET_WM_DESKTOP | grep -qF 4294967295; }
until_true all_desktops || fail "the AI chat is not on every desktop: $(xprop -id "$chat" _NET_WM_DESKTOP)"
until_true above "$panel" "$chat" || fail "the hard-pinned panel is below the AI chat"
# A click into the chat beside the panel raises it (the window manager's click to focus): the panel goes
# back on top, whether the click moved the focus or the chat had it already.
for round in focus again; do
  eval "$(xdotool getwindowgeometry --shell "$chat")"
  xdotool mousemove $((X + 8)) $((Y + HEIGHT / 2)) click 1
  until_true is_active "$chat" || fail "a click did not make the AI chat the active window ($round)"
  sleep 0.3
  above "$panel" "$chat" || fail "the hard-pinned panel stayed below the clicked AI chat ($round)"
done
[ "$(count_named "Kestrane AI")" -le 1 ] || fail "more than one AI chat window"
kill -0 "$app" || fail "the application ended"
echo "windows ok"
