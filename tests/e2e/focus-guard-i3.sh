#!/usr/bin/env bash
# The focus guard under i3, a tiling window manager that does not minimise: the guard sees that the blocked
# window stayed on screen and says so once, instead of announcing a block at every try.
set -euo pipefail
export KESTRANE_HEADLESS_WM=i3
source "$(dirname "$0")/x11-common.sh"
driver=$2

apps="$XDG_DATA_HOME/applications"
mkdir -p "$apps"
app_entry "$apps/kestrane-test-blocked.desktop" "Blocked Viewer" xmessage kestrane-blocked

start app "$driver" --guard --window --block-id kestrane-test-blocked.desktop
wait_for app '^[0-9]+ ready$'
start blocked xmessage -name kestrane-blocked "blocked program"
blocked=$(window_of kestrane-blocked)
activate "$blocked"
wait_for app '^[0-9]+ log guard stage2 hide app=Blocked Viewer id=kestrane-test-blocked\.desktop$' 8
wait_for app '^[0-9]+ log guard could not hide app=Blocked Viewer id=kestrane-test-blocked\.desktop' 3
grep -qx '[0-9]* status ⚠️ Focus Guard: Blocked Viewer を隠せませんでした' "$work/app.out" || fail "status text"

# Two more tries, 2.5 seconds apart, and nothing more is said.
wait_count app 'log guard stage2 hide app=' 3 8
sleep 0.5
[ "$(count app ' notify ')" -eq 1 ] || fail "$(count app ' notify ') notifications, not one"
grep -q 'Focus Guard|Blocked Viewer を隠せませんでした' "$work/app.out" || fail "notification text"
[ "$(count app 'をブロックしました')" -eq 0 ] || fail "a block was announced"
[ "$(count app ' sound Funk$')" -eq 0 ] || fail "the block sound played"
[ "$(count app 'could not hide')" -eq 1 ] || fail "could-not-hide said more than once"
xprop -id "$blocked" WM_STATE | grep -q 'window state: Normal' || fail "the window was minimised after all"
echo "focus guard under i3 ok"
