#!/usr/bin/env bash
# The status item beside KDE's real StatusNotifierWatcher (kded5's module, which KDE programs load on any
# desktop) and an XEmbed tray (trayer). With the watcher and no host the icon stays in the tray and the item
# is not left with the watcher, where a host would show it a second time. When a host comes (a stand-in
# for Plasma's, which owns a org.kde.StatusNotifierHost- name) the item moves to it: its label carries the
# NOW title, the tooltip and the dbusmenu menu read the title exactly as typed, the host's click shows the
# panel and a menu entry runs its action. When the host goes, and when the watcher goes, the icon is back in
# the tray. SIGTERM, as a desktop sends it at logout, quits through the application's own quit path.
set -euo pipefail
bin=$1
snapshot=$2
source "$(dirname "$0")/x11-common.sh"
host="$here/sni-host.py"
dbus_python "dbus, gi" "python3-dbus and python3-gi (the host stand-in) are not installed"
command -v kded5 >/dev/null || fail "kded5 is not installed"
[ -e /usr/lib/x86_64-linux-gnu/qt5/plugins/kf5/kded/statusnotifierwatcher.so ] ||
  fail "kded5's statusnotifierwatcher module (plasma-workspace) is not installed"
command -v trayer >/dev/null || fail "trayer (the XEmbed tray of the tests) is not installed"

no_name() { ! has_name "$1"; }
# Whether kded5's watcher lists the item.
with_watcher() { "$py" "$host" items 2>/dev/null | grep -qxF "$service/StatusNotifierItem"; }
not_with_watcher() { ! with_watcher; }
start_watcher() {
  start "kded$1" kded5
  until_true has_name org.kde.kded5 || fail "kded5 did not start"
  dbus-send --session --print-reply --dest=org.kde.kded5 /kded org.kde.kded5.loadModule \
    string:statusnotifierwatcher | grep -q 'boolean true' || fail "kded5 did not load its statusnotifierwatcher"
  until_true has_name org.kde.StatusNotifierWatcher || fail "kded5's watcher is not on the bus"
}

# A saved list whose NOW task has a "_" and a "&", with the countdown kept out of the status item.
mkdir -p "$work/config/Kestrane" "$work/data"
id=0F748E17-4850-4C8F-AC93-63D1F74149FB
cat >"$work/config/Kestrane/Kestrane.conf" <<CONF
[General]
Kestrane.State.v1="@ByteArray({\"tasks\":[{\"id\":\"$id\",\"title\":\"fix a_b & c\",\"isDone\":false,\"createdAt\":819351183.0,\"isExpanded\":false,\"isDeferred\":false,\"quadrant\":\"notUrgentNotImportant\"}],\"activeTaskID\":\"$id\",\"isHardPinned\":false,\"alwaysShowMenubarTimer\":false})"
CONF

# A black bar, as i3bar draws by default.
start tray trayer --edge top --align right --widthtype request --height 28 --transparent true --alpha 0 \
  --tint 0x000000
start_watcher 1
kded=${pids[-1]}
start app env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
app=${pids[-1]}
service=org.kde.StatusNotifierItem-$app-1
wait_for app "ready open=1 " 10
# QtDBus drops adaptor members whose types it cannot name, and says so on standard error.
! grep -q "Skipped method" "$work/app.out" || fail "the item's D-Bus interfaces are incomplete"

# The watcher alone: the icon is in the tray, drawn so that it reads on the tray's bar, and nowhere else.
wait_for app "status item: embedded tray icon" 10
until_true has_tray_item || fail "the icon is not in the tray beside a watcher without a host"
item=$(tray_item)
until_true is_viewable "$item" || fail "the tray's icon is not shown"
geometry=$(xwininfo -id "$item")
x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
w=$(sed -n 's/^ *Width: *//p' <<<"$geometry")
h=$(sed -n 's/^ *Height: *//p' <<<"$geometry")
"$snapshot" "$x" "$y" "$w" "$h" "$work/icon.png" || fail "the tray could not be pictured"
ink=$("$py" "$here/tray-ink.py" "$work/icon.png")
[ "$ink" -gt 60 ] || fail "the tray's icon shows $ink pixels that read on the bar"
not_with_watcher || fail "the item stays with a watcher that has no host"
no_name "$service" || fail "the item keeps its bus name while no host shows it"

# A host comes: the item goes to it and leaves the tray.
start host "$py" "$host" host
wait_for host "^shown $service\$" 10
wait_for app "status item: StatusNotifierItem" 10
until_true no_tray_item || fail "the icon stays in the tray beside a host that shows it"
"$py" "$host" dump "$service" >"$work/dump.out" 2>&1 || fail "the item could not be read: $(cat "$work/dump.out")"
grep -qxF "label fix a_b & c" "$work/dump.out" || fail "XAyatanaLabel is not the NOW title"
grep -qxF "guide fix a_b & c" "$work/dump.out" || fail "the label's guide is not the NOW title"
# The whole tooltip as its plain-text title: the one part every host shows as written.
grep -qxF "tooltip Kestrane|NOW: fix a_b & c|今日の完了: 0 || " "$work/dump.out" || fail "the tooltip is wrong"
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

# The host goes: back to the tray, and away from the watcher.
kill "${pids[-1]}"
wait_count app "status item: embedded tray icon" 2 10
until_true has_tray_item || fail "the icon did not come back to the tray when the host went"
until_true not_with_watcher || fail "the item stays with the watcher after its host went"

# A host again, then the watcher goes: the tray once more; a new watcher takes the item again.
start host2 "$py" "$host" host
wait_for host2 "^shown $service\$" 10
until_true no_tray_item || fail "the icon stays in the tray beside the second host"
kill "$kded"
wait_count app "status item: embedded tray icon" 3 10
until_true has_tray_item || fail "the icon did not come back to the tray when the watcher went"

# A new watcher takes the item again. SIGTERM, as a desktop sends it at logout, then quits through the
# application's own quit path: the process ends with status 0 and the item leaves the watcher.
start_watcher 2
until_true with_watcher || fail "the item did not register with the new watcher"
kill -TERM "$app"
status=0
timeout 10 tail --pid="$app" -f /dev/null || fail "the application did not quit within 10 s of SIGTERM"
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the application ended with status $status on SIGTERM, not through its quit path"
grep -qxF "[app] info: quit on signal 15" "$work/app.out" || fail "SIGTERM did not reach the quit path"
until_true not_with_watcher || fail "the item stays with the watcher after the application quit"
echo "status notifier ok"
