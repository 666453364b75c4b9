#!/usr/bin/env bash
# The keyboard stays where the user left it, with real clicks and key presses on the running panel: typing
# after a click on play/pause or on a row's checkbox still adds every task, and typing after an inline
# rename ends (Return or Escape) goes to the composer, never into the goal.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"

mkdir -p "$work/config" "$work/data"
conf="$work/config/Kestrane/Kestrane.conf"
start app env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
wait_for app "ready open=2 todayDone=0" 10
panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
wait_active "$panel"
eval "$(xdotool getwindowgeometry --shell "$panel")"

# The saved document as "title:done" lines and a last "goal:" line.
saved() {
  python3 "$here/saved-document.py" "$conf" >"$work/document.json"
  python3 - "$work/document.json" <<'PY'
import json, sys
state = json.load(open(sys.argv[1], encoding="utf-8"))
for task in state["tasks"]:
    print(f'{task["title"]}:{task["isDone"]}')
print("goal:" + state.get("mediumGoal", ""))
PY
}
has_task() { [ -f "$conf" ] && saved | grep -qx "$1"; }
# type_task TEXT: types TEXT and Return wherever the keyboard is.
type_task() {
  xdotool type --delay 15 "$1"
  xdotool key Return
}
click_at() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; }

# Where the controls are in the first-start layout: play/pause at the right of the countdown, and the
# first task row (the newest task) right below the composer; a running countdown adds its progress bar
# above the cards, 12 pixels.
play=(290 52)
first_row_checkbox=(49 306)
first_row_title=(138 318)

type_task alpha
until_true has_task alpha:False || fail "alpha was not added"

click_at "${first_row_checkbox[@]}"
until_true has_task alpha:True || fail "the click on the row's checkbox did not complete alpha"
type_task beta
until_true has_task beta:False || fail "typing after a click on a row's checkbox added nothing"

click_at "${play[@]}"
wait_for app "start phase=work" 5
type_task gamma
until_true has_task gamma:False || fail "typing after a click on play/pause added nothing"

# rename KEY: renames the first row from its context menu, types "zz", ends with KEY.
rename() {
  click_at "${first_row_title[@]}" 3
  sleep 0.3
  # The menu of an open row that is not NOW: pin, then rename.
  xdotool key Down Down Return
  sleep 0.2
  xdotool type --delay 15 "zz"
  xdotool key "$1"
}
rename Return
until_true has_task gammazz:False || fail "the rename was not saved"
type_task delta
until_true has_task delta:False || fail "typing after a rename ended with Return added nothing"

rename Escape
sleep 0.3
type_task epsilon
until_true has_task epsilon:False || fail "typing after a rename ended with Escape added nothing"
has_task "deltazz:False" && fail "the cancelled rename was saved"

saved | grep -qx "goal:今週の軸を決める" || fail "the goal changed: $(saved | tail -n1)"
saved | grep -q -- "zzzz\|deltaepsilon\|goal:.*[a-z]" && fail "keystrokes landed elsewhere: $(saved)"
echo "keyboard focus ok"
