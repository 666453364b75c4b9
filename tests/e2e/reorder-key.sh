#!/usr/bin/env bash
# The reorder key on a real X server: holding Control while another program has the focus sets the flag,
# Shift on top leaves it set, releasing Control clears it.
set -euo pipefail
source "$(dirname "$0")/x11-common.sh"
driver=$2

start app "$driver" --reorder --window
wait_for app '^[0-9]+ ready$'
start other xmessage -name kestrane-other "another program"
other=$(window_of kestrane-other)
activate "$other"

last() { sed -n 's/^[0-9]* reorder //p' "$work/app.out" | tail -n1; }
wait_last() {
  local deadline=$((SECONDS + 5))
  until [ "$(last)" = "$1" ]; do
    [ $SECONDS -lt $deadline ] || fail "reorder flag is '$(last)', expected $1"
    sleep 0.05
  done
}

xdotool keydown ctrl
wait_last 1
xdotool keydown shift
xdotool keyup shift
sleep 0.3
wait_last 1
xdotool keyup ctrl
wait_last 0
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the other program lost the focus"

# Control pressed in our own window counts too.
activate "$(sed -n 's/^[0-9]* window //p' "$work/app.out")"
xdotool keydown ctrl
wait_last 1
xdotool keyup ctrl
wait_last 0
echo "reorder key ok"
