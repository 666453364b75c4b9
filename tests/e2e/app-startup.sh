#!/usr/bin/env bash
# The real binary on a real X server with a window manager: first start with the seeded list, the panel
# mapped and active, the show/hide hot key, and the demonstration mode that writes nothing.
set -euo pipefail
bin=$1
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && sed 's/^/  log: /' "$work/log" >&2
  exit 1
}
[ -n "${DISPLAY:-}" ] || { echo "FAIL: needs an X display; run through scripts/headless" >&2; exit 1; }
work=$(mktemp -d)
app=
stop_app() {
  if [ -n "$app" ]; then
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=
  fi
}
trap 'stop_app; rm -rf "$work"' EXIT

# Polls a condition for up to ten seconds.
until_true() {
  for _ in $(seq 1 200); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  return 1
}

start_app() {
  local name=$1
  shift
  mkdir -p "$work/$name/config" "$work/$name/data"
  XDG_CONFIG_HOME="$work/$name/config" XDG_DATA_HOME="$work/$name/data" "$bin" "$@" >"$work/log" 2>&1 &
  app=$!
}

logged() { grep -qF -- "$1" "$work/log"; }
panel_window() { xdotool search --onlyvisible --name '^Kestrane$' 2>/dev/null | head -n1; }
has_panel() { [ -n "$(panel_window)" ]; }
map_state() { xwininfo -id "$1" | sed -n 's/^ *Map State: //p'; }
is_viewable() { [ "$(map_state "$1")" = IsViewable ]; }
is_hidden() { [ "$(map_state "$1")" != IsViewable ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
width_of() { xwininfo -id "$1" | sed -n 's/^ *Width: //p'; }
is_wide() { [ "$(width_of "$1")" = "$2" ]; }

# First start: the seed, the ready line, the panel mapped as the active window.
start_app first
until_true logged "ready open=2 todayDone=0" || fail "no ready line after the first-start seed"
until_true has_panel || fail "the panel was not mapped"
win=$(panel_window)
xprop -id "$win" WM_NAME | grep -qF '"Kestrane"' || fail "WM_NAME is not Kestrane"
until_true is_active "$win" || fail "the panel is not the active window"
logged "Kestrane starting args=" || fail "no starting line"
logged "status bar ready" || fail "no status bar line"

# The show/hide hot key toggles the panel, whichever window has the focus.
xdotool key --clearmodifiers ctrl+alt+super+p
until_true is_hidden "$win" || fail "Ctrl+Alt+Super+P did not hide the panel"
xdotool key --clearmodifiers ctrl+alt+super+p
until_true is_viewable "$win" || fail "Ctrl+Alt+Super+P did not show the panel again"
until_true is_active "$win" || fail "the panel shown again by the hot key is not active"
stop_app

# The demonstration: the board is open (the wide panel) and nothing is saved.
start_app demo --marketing-demo
until_true logged "ready open=1 todayDone=0" || fail "demo: no ready line with the demonstration list"
until_true has_panel || fail "demo: the panel was not mapped"
win=$(panel_window)
until_true is_wide "$win" 716 || fail "demo: the panel is $(width_of "$win") wide, not 716"
[ ! -e "$work/demo/config/Kestrane/Kestrane.conf" ] || fail "demo: a settings file was written"
stop_app
echo "app start-up ok"
