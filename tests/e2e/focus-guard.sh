#!/usr/bin/env bash
# The focus guard on a real X server: a blocked program kept in front is warned about, then minimised
# 2.5 to 3.5 seconds later, under the localized name of its desktop entry; our own windows are never taken
# for it, even when their class is on the list.
set -euo pipefail
source "$(dirname "$0")/x11-common.sh"
driver=$2

apps="$XDG_DATA_HOME/applications"
mkdir -p "$apps"

start app env LC_MESSAGES=ja_JP.UTF-8 "$driver" --guard --window --block-id kestrane-test-blocked.desktop \
  --block kestrane_x11_driver
wait_for app '^[0-9]+ ready$'
own=$(sed -n 's/^[0-9]* window //p' "$work/app.out")
wait_active "$own"
# Several polls with our own window in front, whose class is blocked: nothing happens.
sleep 2
[ "$(count app 'stage1')" -eq 0 ] || fail "the guard warned about its own window"

# Installed while the guard runs: the new entry is read at the next look.
cat >"$apps/kestrane-test-blocked.desktop" <<'ENTRY'
[Desktop Entry]
Type=Application
Name=Blocked Viewer
Name[ja]=ブロック対象
Exec=xmessage
StartupWMClass=kestrane-blocked
ENTRY
start blocked xmessage -name kestrane-blocked "blocked program"
blocked=$(window_of kestrane-blocked)
activate "$blocked"
wait_for app '^[0-9]+ log guard stage1 warn app=ブロック対象 id=kestrane-test-blocked\.desktop$' 8
wait_for app '^[0-9]+ log guard stage2 hide app=ブロック対象 id=kestrane-test-blocked\.desktop$' 8
warned=$(sed -n 's/^\([0-9]*\) log guard stage1 .*/\1/p' "$work/app.out" | head -n1)
hidden=$(sed -n 's/^\([0-9]*\) log guard stage2 .*/\1/p' "$work/app.out" | head -n1)
delay=$((hidden - warned))
[ "$delay" -ge 2500 ] && [ "$delay" -le 3500 ] || fail "hidden ${delay} ms after the warning"

state_of() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'; }
deadline=$((SECONDS + 3))
until [ "$(state_of "$blocked")" = "Iconic" ]; do
  [ $SECONDS -lt $deadline ] || fail "blocked window not minimised (state $(state_of "$blocked"))"
  sleep 0.05
done
[ "$(state_of "$own")" = "Normal" ] || fail "our own window was minimised"

grep -qx '[0-9]* status ⚠️ Focus Guard: ブロック対象 を検知（続けないで）' "$work/app.out" || fail "warning text"
# The hiding is told once the window is seen minimised.
wait_for app '^[0-9]+ status 🛡 ブロック対象 をブロックしました$' 3
grep -qx '[0-9]* notify Focus Guard|ブロック対象 をブロックしました — NOW に戻りましょう|kestrane.guard.block' \
  "$work/app.out" || fail "notification"
[ "$(count app ' sound Tink$')" -eq 1 ] && [ "$(count app ' sound Funk$')" -eq 1 ] || fail "sounds"
[ "$(count app ' showPanel$')" -eq 2 ] || fail "panel calls"
echo "focus guard ok"
