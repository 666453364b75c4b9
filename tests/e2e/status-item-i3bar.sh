#!/usr/bin/env bash
# The status item under i3 with i3bar's tray once a KDE program has loaded kded5's StatusNotifierWatcher:
# the watcher has no host, so the icon is embedded in i3bar, reads on its black bar, and the item is not on
# the watcher's list.
set -euo pipefail
export KESTRANE_HEADLESS_WM=none
bin=$1
snapshot=$2
source "$(dirname "$0")/x11-common.sh"
command -v i3 >/dev/null || fail "i3 is not installed"
command -v kded5 >/dev/null || fail "kded5 is not installed"

bar_up() { [ -n "$(xdotool search --classname '^bar-0$' 2>/dev/null)" ]; }
# A window of ours inside i3bar's window: the embedded icon.
in_bar() {
  local bar
  bar=$(xdotool search --classname '^bar-0$' 2>/dev/null | head -n1 || true)
  [ -n "$bar" ] || return 1
  xwininfo -tree -id "$bar" | sed -n 's/^ *\(0x[0-9a-f]*\) .*("kestrane" "Kestrane").*/\1/p' | grep -q .
}

# i3 with a bar whose tray is on the one output of the test's display.
cat >"$work/i3.config" <<'CONFIG'
# i3 config file (v4)
font pango:monospace 8
focus_follows_mouse no
bar {
  status_command while :; do echo i3bar; sleep 60; done
  tray_output screen
}
CONFIG
start i3 i3 -c "$work/i3.config"
until_true bar_up || fail "i3bar did not start"
start kded kded5
until_true has_name org.kde.kded5 || fail "kded5 did not start"
dbus-send --session --print-reply --dest=org.kde.kded5 /kded org.kde.kded5.loadModule \
  string:statusnotifierwatcher | grep -q 'boolean true' || fail "kded5 did not load its statusnotifierwatcher"

mkdir -p "$work/config" "$work/data"
start app env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
app=${pids[-1]}
wait_for app "status item: embedded tray icon" 10
until_true in_bar || fail "the icon is not in i3bar's tray beside kded5's watcher"
item=$(xwininfo -tree -id "$(xdotool search --classname '^bar-0$' | head -n1)" |
  sed -n 's/^ *\(0x[0-9a-f]*\) .*("kestrane" "Kestrane").*/\1/p' | head -n1)
geometry=$(xwininfo -id "$item")
x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
w=$(sed -n 's/^ *Width: *//p' <<<"$geometry")
h=$(sed -n 's/^ *Height: *//p' <<<"$geometry")
drawn() {
  "$snapshot" "$x" "$y" "$w" "$h" "$work/icon.png" >/dev/null || fail "the tray could not be pictured"
  [ "$("$here/tray-ink.py" "$work/icon.png")" -gt 30 ]
}
until_true drawn || fail "the icon in i3bar does not read on the bar"
items=$(dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
  org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher string:RegisteredStatusNotifierItems)
! grep -qF "org.kde.StatusNotifierItem-$app-1" <<<"$items" || fail "the item is on kded5's list as well"
echo "status item under i3bar ok"
