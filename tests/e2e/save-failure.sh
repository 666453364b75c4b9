#!/usr/bin/env bash
# Saving that cannot reach the disk, on the real binary: a directory in place of the settings lock keeps
# the application answering, every change that cannot be written is logged as such, and the first change
# after the lock is gone writes all of them. Settings that exist but cannot be read are no first launch:
# no example tasks, nothing written over them.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"

conf="$work/config/Kestrane/Kestrane.conf"
# The saved titles, one a line, or nothing while the file holds no document.
titles() {
  python3 "$here/saved-document.py" "$conf" >"$work/document.json"
  python3 - "$work/document.json" <<'PY'
import json, sys
text = open(sys.argv[1], encoding="utf-8").read()
for task in json.loads(text)["tasks"] if text else []:
    print(task["title"])
PY
}
has_titles() { [ "$(titles | tr '\n' ' ')" = "$1" ]; }
type_task() {
  xdotool type --delay 15 "$1"
  xdotool key Return
}

mkdir -p "$work/config/Kestrane" "$work/data"
start app env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
wait_for app "ready open=2 todayDone=0" 10
panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
wait_active "$panel"

type_task alpha
until_true has_titles "alpha 今やることをここに固定 忘れたくない小タスクを追加 " || fail "alpha was not saved"

# A lock that can never be taken: each change fails at once instead of freezing the panel.
mkdir "$conf.lock"
type_task beta
wait_for app "saved state could not be written; the next change tries again" 5
type_task gamma
sleep 0.5
has_titles "alpha 今やることをここに固定 忘れたくない小タスクを追加 " || fail "the file changed under the lock: $(titles)"
[ "$(count app "could not be written")" -eq 1 ] || fail "the failure was logged more than once"
rmdir "$conf.lock"
type_task delta
until_true has_titles "delta gamma beta alpha 今やることをここに固定 忘れたくない小タスクを追加 " ||
  fail "the changes made under the lock were not saved with the next one: $(titles)"
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true

# Something that is not a file in the settings file's place: no first launch, nothing written, and the
# directory keeps its mode.
mv "$conf" "$work/saved.conf"
mkdir -m 0755 "$conf"
start unreadable env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
wait_for unreadable "ready open=0 todayDone=0" 10
wait_for unreadable "saved state cannot be read \(.*Kestrane.conf is not a regular file" 1
grep -q "first launch" "$work/unreadable.out" && fail "unreadable settings taken for a first launch"
panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
wait_active "$panel"
type_task epsilon
sleep 0.5
[ -d "$conf" ] && [ -z "$(ls -A "$conf")" ] || fail "something was written in place of the settings file"
[ "$(stat -c %a "$conf")" = 755 ] || fail "the directory's mode was changed to $(stat -c %a "$conf")"
kill -0 "${pids[-1]}" || fail "the application ended"
echo "save failure ok"
