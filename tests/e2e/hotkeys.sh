#!/usr/bin/env bash
# Global hot keys on a real X server: a press reaches its action while another program has the focus, also
# with NumLock on, and the window the action activates gets the focus; a combination that another program
# holds is said in the log, leaves the others working, and is taken once that program lets it go.
set -euo pipefail
source "$(dirname "$0")/x11-common.sh"
driver=$2

# Another program holds Ctrl+Alt+Super+H before we start.
start holder "$driver" --hotkeys H
wait_for holder '^[0-9]+ registered H$'

start other xmessage -name kestrane-other "another program"
other=$(window_of kestrane-other)

start app "$driver" --hotkeys PHT --window --activate
wait_for app '^[0-9]+ ready$'
wait_for app '^[0-9]+ registered P$' 1
wait_for app '^[0-9]+ log app global hot key Ctrl\+Alt\+Super\+H is held by another program; Kestrane takes it once it is free$' 1
wait_for app '^[0-9]+ registered H$' 1
wait_for app '^[0-9]+ registered T$' 1
own=$(sed -n 's/^[0-9]* window //p' "$work/app.out")

activate "$other"
xdotool key ctrl+alt+super+p
wait_for app '^[0-9]+ pressed P$'
# The action's activation carries the key's time, so the window manager hands over the focus.
wait_active "$own"
# With our own window focused the combination is still the hot key, not a key of that window.
xdotool key ctrl+alt+super+t
wait_for app '^[0-9]+ pressed T$'

activate "$other"
xdotool key Num_Lock
[ $(( $(modifier_state) & 16 )) -ne 0 ] || fail "NumLock did not turn on"
xdotool key ctrl+alt+super+p
wait_count app '^[0-9]+ pressed P$' 2
xdotool key ctrl+alt+super+t
wait_count app '^[0-9]+ pressed T$' 2
xdotool key Num_Lock

# A keysym missing from the keyboard map makes xdotool map it for a moment: two mapping changes, after
# which the grabs are made again and still work.
xdotool key ydiaeresis
xdotool key ctrl+alt+super+t
wait_count app '^[0-9]+ pressed T$' 3

activate "$other"
xdotool key ctrl+alt+super+h
wait_for holder '^[0-9]+ pressed H$'
sleep 0.3
[ "$(count app 'pressed H$')" -eq 0 ] || fail "the refused combination reached us"
[ "$(count app 'pressed P$')" -eq 2 ] || fail "each press must run the action once"
[ "$(count app 'pressed T$')" -eq 3 ] || fail "each press must run the action once"

# The holder ends; the next change of the keyboard map is when the combination is tried again.
kill "${pids[0]}"
wait "${pids[0]}" 2>/dev/null || true
xdotool key ydiaeresis
wait_for app '^[0-9]+ log app global hot key Ctrl\+Alt\+Super\+H taken: it is free now$'
xdotool key ctrl+alt+super+h
wait_for app '^[0-9]+ pressed H$'
echo "hot keys ok"
