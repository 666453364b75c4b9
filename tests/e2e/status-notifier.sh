#!/usr/bin/env bash
# The status item on a StatusNotifier desktop (a watcher stand-in on the private bus): the item registers
# with the watcher, carries the NOW title as its label, and its dbusmenu menu reads the title exactly as
# typed; the host's click shows the panel and a menu entry runs its action. When the watcher goes the item
# falls back to the embedded tray, and it registers again with the watcher that comes back. SIGTERM, as a
# desktop sends it at logout, quits through the application's own quit path: the item leaves the watcher
# and the process ends with status 0.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"
host="$here/sni-host.py"
# Debian's interpreter, where python3-dbus is installed, even when another python3 comes first in PATH.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" -c 'import dbus, gi' 2>/dev/null || fail "python3-dbus and python3-gi (the watcher stand-in) are not installed"


# A saved list whose NOW task has a "_" and a "&", with the countdown kept out of the status item.
mkdir -p "$work/config/Kestrane" "$work/data"
id=0F748E17-4850-4C8F-AC93-63D1F74149FB
cat >"$work/config/Kestrane/Kestrane.conf" <<CONF
[General]
Kestrane.State.v1="@ByteArray({\"tasks\":[{\"id\":\"$id\",\"title\":\"fix a_b & c\",\"isDone\":false,\"createdAt\":819351183.0,\"isExpanded\":false,\"isDeferred\":false,\"quadrant\":\"notUrgentNotImportant\"}],\"activeTaskID\":\"$id\",\"isHardPinned\":false,\"alwaysShowMenubarTimer\":false})"
CONF

start watcher "$py" "$host" watcher
wait_for watcher "watcher ready" 10
start app env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
app=${pids[-1]}
wait_for app "ready open=1 " 10
wait_for watcher "^registered org\.kde\.StatusNotifierItem-$app-1\$" 10
service=org.kde.StatusNotifierItem-$app-1
wait_for app "status item: StatusNotifierItem" 10
# QtDBus drops adaptor members whose types it cannot name, and says so on standard error.
! grep -q "Skipped method" "$work/app.out" || fail "the item's D-Bus interfaces are incomplete"

"$py" "$host" dump "$service" >"$work/dump.out" 2>&1 || fail "the item could not be read: $(cat "$work/dump.out")"
grep -qxF "label fix a_b & c" "$work/dump.out" || fail "XAyatanaLabel is not the NOW title"
grep -qxF "guide fix a_b & c" "$work/dump.out" || fail "the label's guide is not the NOW title"
grep -qF "tooltip Kestrane | NOW: fix a_b &amp; c|今日の完了: 0" "$work/dump.out" || fail "the tooltip is wrong"
grep -qE "^icons .*22x22" "$work/dump.out" || fail "the item has no icon pixmaps"
grep -qxF "entry NOW: fix a_b & c | raw NOW: fix a__b & c | disabled" "$work/dump.out" ||
  fail "the menu's NOW entry does not read as typed"
[ "$(grep -c '^entry ' "$work/dump.out")" -eq 15 ] || fail "the menu does not have its 15 entries"
[ "$(grep -c '^separator' "$work/dump.out")" -eq 4 ] || fail "the menu does not have its 4 separators"

# The host's clicks: a menu entry hides the panel, a click on the item brings it back.
panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
"$py" "$host" click "$service" "パネルを隠す"
until_true is_hidden "$panel" || fail "the menu's hide entry did not hide the panel"
"$py" "$host" activate "$service"
until_true is_viewable "$panel" || fail "a click on the item did not show the panel"

# The watcher goes: the embedded tray takes over. A new watcher: the item registers with it again.
kill "${pids[0]}"
wait_for app "status item: embedded tray icon" 10
start watcher2 "$py" "$host" watcher
wait_for watcher2 "^registered $service\$" 10
[ "$(count app 'status item: StatusNotifierItem')" -eq 2 ] || fail "the item did not come back to the watcher"

kill -TERM "$app"
status=0
timeout 10 tail --pid="$app" -f /dev/null || fail "the application did not quit within 10 s of SIGTERM"
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the application ended with status $status on SIGTERM, not through its quit path"
grep -qxF "[app] info: quit on signal 15" "$work/app.out" || fail "SIGTERM did not reach the quit path"
wait_for watcher2 "^unregistered $service\$" 5
echo "status notifier ok"
