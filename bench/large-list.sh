#!/usr/bin/env bash
# The real binary with the list a long-time user builds up (bench/LongUsedList), on the display make bench
# provides:
#   - 10,000 tasks: two tasks typed into the composer back to back, and the time from the first Return until
#     the saved document holds both; the peak memory of the whole run.
#   - 1,000,000 tasks: the time from the end of loading (the store's "loaded" line) until the panel is
#     mapped, and the whole start.
# KESTRANE_BENCH_RUNS sets the number of typing rounds (default 5); KESTRANE_BENCH_HUGE=0 skips the run with a
# million tasks (its document is about 450 MB).
set -euo pipefail
build=${1:-build/ci}
runs=${KESTRANE_BENCH_RUNS:-5}
huge=${KESTRANE_BENCH_HUGE:-1}
binary=$build/src/app/kestrane
seed=$build/tests/e2e/kestrane_seed_document
if [ -z "${DISPLAY:-}" ]; then
  echo "large-list.sh: needs an X display; run it through scripts/headless" >&2
  exit 1
fi
work=$(mktemp -d)
pid=
app=
cleanup() {
  [ -n "$pid" ] && { kill "$app" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s.%N; }
panel_window() { xdotool search --onlyvisible --name '^Kestrane$' 2>/dev/null | head -n1 || true; }

# start NAME: the binary over NAME's folders, its log in NAME/log, its peak memory in NAME/rss once it has
# ended. `pid` is the time wrapper's, `app` the binary's.
start() {
  local name=$1
  XDG_CONFIG_HOME="$work/$name/config" XDG_DATA_HOME="$work/$name/data" \
    /usr/bin/time -f %M -o "$work/$name/rss" "$binary" >"$work/$name/log" 2>&1 &
  pid=$!
  app=
  until [ -n "$app" ]; do
    app=$(pgrep -P "$pid" || true)
    sleep 0.01
  done
}
stop() {
  kill -TERM "$app" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}
# wait_log NAME REGEX SECONDS: waits for a log line matching, and prints when it was first seen.
wait_log() {
  local deadline=$((SECONDS + $3))
  until grep -qE -- "$2" "$work/$1/log" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || { echo "large-list.sh: no /$2/ from $1" >&2; cat "$work/$1/log" >&2; exit 1; }
    sleep 0.01
  done
  now
}
seed_run() {
  mkdir -p "$work/$1/config" "$work/$1/data"
  XDG_CONFIG_HOME="$work/$1/config" "$seed" "$2"
}

for i in $(seq 1 "$runs"); do
  name=typing$i
  seed_run "$name" 10000
  start "$name"
  wait_log "$name" "ready open=" 60 >/dev/null
  until [ -n "$(panel_window)" ]; do sleep 0.02; done
  xdotool windowactivate --sync "$(panel_window)" 2>/dev/null || true
  sleep 0.5
  file="$work/$name/config/Kestrane/Kestrane.conf"
  xdotool type --delay 1 "benchfirst$i"
  first=$(now)
  xdotool key Return type --delay 1 "benchsecond$i"
  xdotool key Return
  # The document is saved whole: once it holds the second task it holds the first too (checked after).
  deadline=$((SECONDS + 10))
  until grep -qF "benchsecond$i" "$file"; do
    [ $SECONDS -lt $deadline ] || { echo "large-list.sh: the typed tasks were not saved" >&2; exit 1; }
    sleep 0.002
  done
  saved=$(now)
  grep -qF "benchfirst$i" "$file" || { echo "large-list.sh: the first typed task was lost" >&2; exit 1; }
  echo "$first $saved" >>"$work/typing"
  sleep 0.5
  stop
  tail -n1 "$work/$name/rss" >>"$work/typing-rss"
done

if [ "$huge" != 0 ]; then
  seed_run huge 1000000
  started=$(now)
  start huge
  loaded=$(wait_log huge "loaded tasks=" 600)
  until [ -n "$(panel_window)" ]; do sleep 0.05; done
  mapped=$(now)
  sleep 1
  stop
  echo "$started $loaded $mapped $(tail -n1 "$work/huge/rss")" >"$work/huge-times"
fi

python3 - "$work" "$runs" "$huge" <<'PY'
import os, statistics, sys
work, runs, huge = sys.argv[1], sys.argv[2], sys.argv[3] != "0"
typing = [tuple(map(float, line.split())) for line in open(os.path.join(work, "typing"))]
ms = sorted((saved - first) * 1000 for first, saved in typing)
rss = statistics.median(int(line) for line in open(os.path.join(work, "typing-rss"))) / 1024
typed = statistics.median(ms)
print(f"medians of {runs} runs with 10,000 tasks (two tasks typed back to back)")
print(f"{'':44}{'measured':>12}{'goal':>12}{'met':>6}")
print(f"{'both saved, from the first Return':44}{typed:>9.0f} ms{'<= 250 ms':>12}{'yes' if typed <= 250 else 'no':>6}")
print(f"{'peak RSS':44}{rss:>8.1f} MiB{'< 100 MiB':>12}{'yes' if rss < 100 else 'no':>6}")
if huge:
    started, loaded, mapped, kib = map(float, open(os.path.join(work, "huge-times")).read().split())
    up = (mapped - loaded) * 1000
    print(f"1,000,000 tasks: loaded after {loaded - started:.1f} s, peak RSS {kib / 1024:.0f} MiB")
    print(f"{'panel mapped, from the end of loading':44}{up:>9.0f} ms{'<= 3000 ms':>12}{'yes' if up <= 3000 else 'no':>6}")
PY
