#!/usr/bin/env bash
# The windowless debug modes must work with no display at all and keep stderr free of Qt's own noise.
set -euo pipefail
bin=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() { env -u DISPLAY -u WAYLAND_DISPLAY -u OPENROUTER_API_KEY "$bin" "$@" >"$work/out" 2>"$work/err"; }

status=0; run --debug-preserve-completed || status=$?
[ "$status" -eq 0 ] || fail "self-check exit $status"
[ ! -s "$work/err" ] || fail "self-check wrote stderr: $(cat "$work/err")"
python3 - "$work/out" <<'PY' || fail "self-check output"
import json, sys
text = open(sys.argv[1], encoding="utf-8").read()
assert text.endswith("}\n") and not text.endswith("\n\n"), repr(text[-5:])
data = json.loads(text)
assert data == {"contains_child": True, "contains_completed": True, "count": 4,
                "titles": ["second open", "first open", "child under first", "completed task"]}, data
assert list(data.keys()) == sorted(data.keys())
PY

status=0; run --debug-sort onlyone || status=$?
[ "$status" -eq 2 ] || fail "sort usage exit $status"
[ "$(cat "$work/err")" = "--debug-sort requires at least two task titles" ] || fail "sort usage text"
[ ! -s "$work/out" ] || fail "sort usage wrote stdout"

status=0; run --debug-split || status=$?
[ "$status" -eq 2 ] || fail "split usage exit $status"
[ "$(cat "$work/err")" = "--debug-split requires a task title" ] || fail "split usage text"

status=0; run --debug-sort A B || status=$?
[ "$status" -eq 1 ] || fail "sort without key exit $status"
[ "$(cat "$work/err")" = "debug sort failed: missingAPIKey" ] || fail "sort without key text: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "sort without key wrote stdout"
status=0; run --debug-split "Write report" --goal G || status=$?
[ "$status" -eq 1 ] || fail "split without key exit $status"
[ "$(cat "$work/err")" = "debug split failed: missingAPIKey" ] || fail "split without key text: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "split without key wrote stdout"

# A key that would break the Authorization header is no key at all.
status=0; env -u DISPLAY -u WAYLAND_DISPLAY OPENROUTER_API_KEY=$'sk-x\nX-Injected: 1' "$bin" --debug-sort A B \
    >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "sort with a multi-line key exit $status"
[ "$(cat "$work/err")" = "debug sort failed: missingAPIKey" ] || fail "multi-line key text: $(cat "$work/err")"
echo "debug modes ok"
