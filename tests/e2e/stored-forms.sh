#!/usr/bin/env bash
# What the settings file may hold besides Kestrane's own writing, on the real binary: a document that
# QSettings itself wrote (line breaks in it, dates finer than a millisecond) is the user's list; a document
# stored twice is set aside with the whole file, byte for byte, before the first save, and the user is told;
# an empty document is a first launch; a temporary copy that an interrupted save left is removed at start.
# Every time, the next change is saved.
set -euo pipefail
bin=$1
seed=$2
source "$(dirname "$0")/x11-common.sh"

dir="$work/config/Kestrane"
conf="$dir/Kestrane.conf"
mkdir -p "$dir" "$work/data"

# The saved document as JSON text.
document() { python3 "$here/saved-document.py" "$conf"; }
# The saved titles, separated by blanks.
titles() {
  document >"$work/document.json"
  python3 -c 'import json, sys; print(" ".join(t["title"].replace("\n", "|") for t in json.load(open(sys.argv[1]))["tasks"]))' \
    "$work/document.json" 2>/dev/null
}
has_titles() { [ "$(titles)" = "$1" ]; }

# launch NAME: starts the application and waits for its panel; quit ends it.
launch() {
  start "$1" env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
  wait_for "$1" "ready open=" 10
  panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
  wait_active "$panel"
}
quit() {
  kill "${pids[-1]}"
  wait "${pids[-1]}" 2>/dev/null || true
}
type_task() {
  xdotool type --delay 15 "$1"
  xdotool key Return
}

# The notifications posted on the session bus, watched from outside, with a real notification server.
start dunst dunst
start notifications dbus-monitor --session "interface='org.freedesktop.Notifications',member='Notify'"
sleep 0.3

# ---- A document written by QSettings, indented over several lines, with a title that holds a line break.
cat >"$work/planted.json" <<'JSON'
{
  "tasks": [
    {"id": "6F9619FF-8B86-D011-B42D-00CF4FC964FF", "title": "二行の\nタスク", "isDone": false,
     "createdAt": 786000000.123456, "isExpanded": false, "isDeferred": false,
     "quadrant": "notUrgentNotImportant"},
    {"id": "6F9619FF-8B86-D011-B42D-00CF4FC96500", "title": "ユーザーのタスク", "isDone": false,
     "createdAt": 786000100.5, "isExpanded": false, "isDeferred": false, "quadrant": "notUrgentNotImportant"}
  ],
  "mediumGoal": "自分の目標",
  "isHardPinned": true
}
JSON
XDG_CONFIG_HOME="$work/config" "$seed" --through-qsettings "$work/planted.json"
grep -q 'Kestrane.State.v1="@ByteArray({\\n' "$conf" || fail "QSettings did not write the line breaks as \\n: $(cat "$conf")"
launch qsettings
wait_for qsettings "loaded tasks=2 open=2 " 1
grep -q "set aside" "$work/qsettings.out" && fail "a document QSettings wrote was set aside"
type_task first
until_true has_titles "first 二行の|タスク ユーザーのタスク" || fail "the user's tasks were not saved: $(titles)"
document | grep -q '"createdAt":786000000.123456,' || fail "the microsecond date changed: $(document)"
quit

# ---- The document line twice, as a hand merge leaves it: the file is kept whole before the first save.
printf '%s\n' '[General]' \
  'Kestrane.State.v1="@ByteArray({\"tasks\":[],\"mediumGoal\":\"older\",\"isHardPinned\":true})"' \
  'Kestrane.State.v1="@ByteArray({\"tasks\":[],\"mediumGoal\":\"newer\",\"isHardPinned\":true})"' >"$conf"
cp "$conf" "$work/doubled.conf"
launch doubled
wait_for doubled "saved state is stored more than once; the settings file is set aside as " 1
copy=$(ls "$dir"/Kestrane.State.v1.repeated-*.conf)
cmp "$copy" "$work/doubled.conf" || fail "the set-aside copy is not the file as it was"
[ "$(stat -c %a "$copy")" = 600 ] || fail "the copy's mode is $(stat -c %a "$copy")"
wait_for notifications "保存データが重複していました" 5
grep -q "$copy" "$work/notifications.out" || fail "the notification does not name the copy"
type_task second
until_true has_titles "second" || fail "the change after the set-aside was not saved: $(titles)"
[ "$(grep -c '^Kestrane.State.v1=' "$conf")" = 1 ] || fail "the document is still stored twice"
document | grep -q '"mediumGoal":"newer"' || fail "not the document that counts: $(document)"
cmp "$copy" "$work/doubled.conf" || fail "the set-aside copy changed"
quit
rm "$copy"

# ---- An empty document, and a temporary copy an interrupted save left beside the file.
printf '[General]\nKestrane.State.v1="@ByteArray()"\n' >"$conf"
echo "a half-written document" >"$dir/Kestrane.conf.Qx7Zp2"
echo "not the writer's" >"$dir/Kestrane.conf.notes"
launch empty
wait_for empty "loaded defaults \(first launch\)" 1
wait_for empty "removed $dir/Kestrane.conf.Qx7Zp2, left by a save that did not finish" 1
[ ! -e "$dir/Kestrane.conf.Qx7Zp2" ] || fail "the temporary copy is still there"
[ -e "$dir/Kestrane.conf.notes" ] || fail "a file that is not a temporary copy was removed"
ls "$dir" | grep -q "unreadable\|repeated" && fail "an empty document was set aside: $(ls "$dir")"
type_task third
until_true has_titles "third 今やることをここに固定 忘れたくない小タスクを追加" || fail "the first change was not saved: $(titles)"
quit
echo "stored forms ok"
