#!/usr/bin/env bash
# The status item on GNOME Shell (on X11) with its AppIndicator extension, which is the StatusNotifier
# watcher and host and also embeds legacy XEmbed icons: the item is a StatusNotifierItem there, no embedded
# icon is made, and the top bar gains exactly one icon that reads on it. Exits 77 (skipped) where GNOME
# Shell does not start.
set -euo pipefail
export KESTRANE_HEADLESS_WM=none
bin=$1
snapshot=$2
source "$(dirname "$0")/x11-common.sh"
command -v gnome-shell >/dev/null || fail "gnome-shell is not installed"
[ -d /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com ] ||
  fail "gnome-shell-extension-appindicator is not installed"

with_watcher() { watcher_items | grep -qF "org.kde.StatusNotifierItem-$app-1"; }
# The right part of the top bar, clear of the clock,, where the extension puts its icons.
bar() { "$snapshot" 1000 0 600 28 "$work/$1.png" >/dev/null || fail "the top bar could not be pictured"; }

# The shell asks logind on the system bus; a bus of the test's own without it lets it go on without one.
start system-bus dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/system-bus"
until_true test -S "$work/system-bus" || fail "the test's system bus did not start"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus"
gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']"
start shell gnome-shell --x11 --replace
if ! until_true has_name org.kde.StatusNotifierWatcher; then
  echo "GNOME Shell or its AppIndicator extension did not start here; skipped" >&2
  cat "$work/shell.out" >&2
  exit 77
fi
until_true has_name org.gnome.Shell || fail "GNOME Shell is not on the bus"
sleep 1
bar before

# No NOW task, so the extension shows the icon without a label beside it.
mkdir -p "$work/config/Kestrane" "$work/data"
cat >"$work/config/Kestrane/Kestrane.conf" <<'CONF'
[General]
Kestrane.State.v1="@ByteArray({\"tasks\":[],\"isHardPinned\":false,\"alwaysShowMenubarTimer\":false})"
CONF
start app env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
app=${pids[-1]}
wait_for app "ready open=0 " 10
wait_for app "status item: StatusNotifierItem" 10
until_true with_watcher || fail "the item is not on the extension's watcher"
added() {
  bar after
  [ "$("$here/tray-ink.py" --added "$work/before.png" "$work/after.png")" -eq 1 ]
}
until_true added || fail "the top bar did not gain exactly one icon"
# The new icon reads on the bar.
"$here/tray-ink.py" "$work/after.png" >"$work/ink.out"
[ "$(cat "$work/ink.out")" -gt "$("$here/tray-ink.py" "$work/before.png")" ] ||
  fail "the new icon does not read on the top bar"
! grep -q "status item: embedded tray icon" "$work/app.out" || fail "an embedded icon was made as well"
echo "status item on GNOME Shell ok"
