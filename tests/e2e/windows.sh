#!/usr/bin/env bash
# The settings and AI chat windows reached from the running panel: Ctrl+, opens "Kestrane Settings" once,
# the brain button of the icon strip opens "Kestrane AI" on every desktop, and closing either only hides it.
# The hard-pinned panel (the first start's setting) stays above both, also when they take the focus.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"

hidden() { [ -z "$(window_named "$1")" ]; }
count_named() { xdotool search --name "^$1\$" 2>/dev/null | wc -l; }

mkdir -p "$work/config" "$work/data"
start app env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
app=${pids[-1]}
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
