#!/usr/bin/env bash
# The focus guard of the real binary in a Wayland session under headless sway. A blocked Wayland-native
# window (foot with an app_id of its own) is found through the compositor's toplevel list under the name of
# its desktop entry, warned about and asked to minimise. sway keeps no minimised windows: it ignores the
# request, the window stays on screen, and the guard says so once instead of announcing a block at every
# try. A blocked XWayland window in the same session is described by the X11 side (its WM_CLASS instance
# names the desktop entry, which the compositor's app_id, the X11 class, would not).
# Exits 77 (skipped) only when sway cannot start on this machine.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"
for tool in sway swaymsg foot xhost xmessage; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps)"
done

# sway refuses to run as root: there it runs as nobody, in a runtime directory of its own that the
# clients, run as us, can reach.
sway_root=$(mktemp -d)
trap 'cleanup; rm -rf "$sway_root"' EXIT
chmod 0755 "$sway_root"
runtime="$sway_root/runtime"
mkdir -m 0700 "$runtime"
as_sway=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$runtime"
  as_sway=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# New windows take the focus; a request to activate one (the guard calling its panel) only marks it urgent,
# so the blocked window stays in front. XWayland lets our user in and tells its display.
cat >"$sway_root/config" <<CONFIG
xwayland enable
focus_on_window_activation urgent
exec sh -c 'xhost +si:localuser:$(id -un) >/dev/null; echo "\$DISPLAY" > "$runtime/display"'
CONFIG
chmod 0644 "$sway_root/config"
start sway env -i PATH="$PATH" HOME="$sway_root" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as_sway[@]}" sway -c "$sway_root/config"
for _ in $(seq 1 200); do
  [ -s "$runtime/display" ] && break
  sleep 0.05
done
wayland=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n1)
if [ -z "$wayland" ] || [ ! -s "$runtime/display" ]; then
  echo "SKIP: sway cannot start here" >&2
  cat "$work/sway.out" >&2
  exit 77
fi
xdisplay=$(head -n1 "$runtime/display")
ipc=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)
tree() { swaymsg -s "$ipc" -t get_tree; }
# view APP_ID FIELD: a field of the view with this app_id in sway's tree.
view() {
  tree | python3 -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for node in walk(json.load(sys.stdin)):
    if node.get("app_id") == sys.argv[1]:
        print(json.dumps(node.get(sys.argv[2])))
        break
' "$1" "$2"
}
view_is() { [ "$(view "$1" "$2")" = "$3" ]; }

apps="$work/data/applications"
mkdir -p "$apps" "$work/config/Kestrane"
app_entry "$apps/kestrane-test-blocked.desktop" "Blocked Terminal" foot
app_entry "$apps/kestrane-test-xblocked.desktop" "Blocked Viewer" xmessage kestrane-xblocked
blocked='{\"id\":\"kestrane-test-blocked.desktop\",\"name\":\"Blocked Terminal\",\"bundleIdentifier\":\"kestrane-test-blocked.desktop\"},{\"id\":\"kestrane-test-xblocked.desktop\",\"name\":\"Blocked Viewer\",\"bundleIdentifier\":\"kestrane-test-xblocked.desktop\"}'
cat >"$work/config/Kestrane/Kestrane.conf" <<CONF
[General]
Kestrane.State.v1="@ByteArray({\"tasks\":[],\"isHardPinned\":false,\"isFocusGuardEnabled\":true,\"blockedApps\":[$blocked]})"
CONF

start app env XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$wayland" DISPLAY="$xdisplay" \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
wait_for app "ready open=" 15
grep -q "active window: the compositor's toplevels, X11 windows through XWayland" "$work/app.out" ||
  fail "the compositor's toplevel list was not used"
[ "$(count app 'stage1')" -eq 0 ] || fail "the guard warned before a blocked window was there"

start blocked env WAYLAND_DISPLAY="$wayland" foot --app-id=kestrane-test-blocked sleep 120
# The panel's XWayland window may map after the terminal on a loaded machine and take the focus as a new
# window: bring the terminal to the front as a person would.
until_true view_is kestrane-test-blocked visible true || fail "the blocked window did not appear"
swaymsg -s "$ipc" '[app_id="kestrane-test-blocked"] focus' >/dev/null
wait_for app 'stage1 warn app=Blocked Terminal id=kestrane-test-blocked\.desktop$' 10
wait_for app 'stage2 hide app=Blocked Terminal id=kestrane-test-blocked\.desktop$' 8
wait_for app 'could not hide app=Blocked Terminal id=kestrane-test-blocked\.desktop' 3
[ "$(view kestrane-test-blocked visible)" = true ] || fail "the blocked window left the screen after all"
[ "$(view kestrane-test-blocked focused)" = true ] || fail "the blocked window lost the focus"
# Tried again 2.5 seconds later, and nothing more is said.
wait_count app 'stage2 hide app=Blocked Terminal' 2 6
sleep 0.5
[ "$(count app 'could not hide')" -eq 1 ] || fail "could-not-hide said $(count app 'could not hide') times"

start xblocked env DISPLAY="$xdisplay" xmessage -name kestrane-xblocked "blocked program"
wait_for app 'stage1 warn app=Blocked Viewer id=kestrane-test-xblocked\.desktop$' 10
wait_for app 'stage2 hide app=Blocked Viewer id=kestrane-test-xblocked\.desktop$' 8
# sway ignores an XWayland window's iconify request as well.
wait_for app 'could not hide app=Blocked Viewer id=kestrane-test-xblocked\.desktop' 3
echo "focus guard under sway ok"
