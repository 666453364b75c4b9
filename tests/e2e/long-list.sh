#!/usr/bin/env bash
# The real binary with the list a long-time user builds up (10,000 tasks, tests/support/LongUsedList): the
# panel comes up with it, and two tasks typed back to back into the composer are both saved, at the top of
# the list and with every task it had. How fast is bench/large-list.sh's business.
set -euo pipefail
bin=$1
seed=$2
source "$(dirname "$0")/x11-common.sh"

mkdir -p "$work/config" "$work/data"
conf="$work/config/Kestrane/Kestrane.conf"
XDG_CONFIG_HOME="$work/config" "$seed" 10000
start app env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
wait_for app "loaded tasks=10000 " 30
wait_for app "ready open=" 30
panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
wait_active "$panel"

# The saved list: its length, then the first three titles.
saved() {
  python3 "$here/saved-document.py" "$conf" >"$work/document.json"
  python3 - "$work/document.json" <<'PY'
import json, sys
tasks = json.load(open(sys.argv[1], encoding="utf-8"))["tasks"]
print(len(tasks), *[task["title"] for task in tasks[:3]])
PY
}
both_saved() { grep -q "second-of-two" "$conf" && grep -q "first-of-two" "$conf"; }

xdotool type --delay 1 first-of-two
xdotool key Return type --delay 1 second-of-two
xdotool key Return
until_true both_saved || fail "the two tasks typed back to back were not both saved"
set -- $(saved)
[ "$1" = 10002 ] || fail "the saved list has $1 tasks, not 10002"
[ "$2 $3" = "second-of-two first-of-two" ] || fail "the list begins with $2 $3"
kill -0 "${pids[0]}" || fail "the application ended"
echo "long list ok"
