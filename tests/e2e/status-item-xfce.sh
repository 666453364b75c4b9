#!/usr/bin/env bash
# The status item on xfce4-panel's notification area, which is a StatusNotifier host and an XEmbed tray at
# once: exactly one icon, whichever protocol carries it. With the panel as the watcher the item is a
# StatusNotifierItem there and has no embedded icon. With kded5's watcher on the bus first (a KDE program
# loaded it), the panel only reads that watcher's list and owns no host name, so the item stays off the
# list and is embedded in the panel's tray instead. Each time the panel's picture shows one icon that
# reads on its dark default.
set -euo pipefail
bin=$1
snapshot=$2
source "$(dirname "$0")/x11-common.sh"
dbus_python "dbus" "python3-dbus is not installed"
command -v xfce4-panel >/dev/null || fail "xfce4-panel is not installed"
command -v kded5 >/dev/null || fail "kded5 is not installed"

# A panel along the top with only its notification area, at the left, in the dark default.
channel="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
mkdir -p "$channel" "$work/config" "$work/data"
cat >"$channel/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="true"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
XML

with_watcher() { watcher_items | grep -qF "org.kde.StatusNotifierItem-$app-1"; }
# An X window of ours inside the panel: the embedded icon.
embedded() {
  local id
  for id in $(xdotool search --classname '^xfce4-panel$' 2>/dev/null); do
    xwininfo -tree -id "$id" | grep -qF '("kestrane" "Kestrane")' && return 0
  done
  return 1
}
not_embedded() { ! embedded; }
# The panel's left end, where the notification area is: how many icons stand there, and how much of them
# reads on the panel.
icons_shown() {
  "$snapshot" 0 0 160 26 "$work/panel.png" >/dev/null || fail "the panel could not be pictured"
  [ "$("$py" "$here/tray-ink.py" --icons "$work/panel.png")" -eq 1 ] &&
    [ "$("$py" "$here/tray-ink.py" "$work/panel.png")" -gt 60 ]
}
start_app() {
  start "app$1" env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
  app=${pids[-1]}
  wait_for "app$1" "ready open=2 " 10
}
stop() {
  kill "$1"
  wait "$1" 2>/dev/null || true
}

# The panel as the watcher: a StatusNotifierItem and nothing embedded.
start panel1 xfce4-panel
panel=${pids[-1]}
until_true has_name org.kde.StatusNotifierWatcher || fail "xfce4-panel did not become the watcher"
start_app 1
wait_for app1 "status item: StatusNotifierItem" 10
until_true with_watcher || fail "the item is not on the panel's watcher"
until_true icons_shown || fail "the panel does not show one readable icon"
not_embedded || fail "the item is embedded in the panel as well"
stop "$app"
stop "$panel"

# kded5's watcher first: the panel shows the embedded icon, and the item is not on kded5's list.
panel_gone() { [ -z "$(xdotool search --classname '^xfce4-panel$' 2>/dev/null)" ]; }
until_true panel_gone || fail "xfce4-panel did not stop"
start kded kded5
until_true has_name org.kde.kded5 || fail "kded5 did not start"
dbus-send --session --print-reply --dest=org.kde.kded5 /kded org.kde.kded5.loadModule \
  string:statusnotifierwatcher | grep -q 'boolean true' || fail "kded5 did not load its statusnotifierwatcher"
start panel2 xfce4-panel
start_app 2
wait_for app2 "status item: embedded tray icon" 10
until_true embedded || fail "the icon is not embedded in the panel beside kded5's watcher"
until_true icons_shown || fail "the panel does not show one readable icon beside kded5's watcher"
! with_watcher || fail "the item is on kded5's list, where the panel shows it a second time"
echo "status item on xfce4-panel ok"
