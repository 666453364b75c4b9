#!/usr/bin/env bash
# Start-up to the panel mapped, and peak resident memory (up to the map and over the run), of Kestrane
# against a bare Qt Widgets window
# (empty; with a Latin label; with the first line the panel shows), measured alternately in the same run on
# the same display. The goal is taken against the window with the panel's line: it needs the same fonts.
# Needs an X display (make bench provides one). KESTRANE_BENCH_RUNS sets the number of rounds.
set -euo pipefail
build=${1:-build/ci}
runs=${KESTRANE_BENCH_RUNS:-15}
probe=$build/bench/startup_probe
bare=$build/bench/bare_window
app=$build/src/app/kestrane
if [ -z "${DISPLAY:-}" ]; then
  echo "startup.sh: needs an X display; run it through scripts/headless" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One measurement: prints "milliseconds kilobytes-at-map kilobytes-peak". /usr/bin/time writes a note when
# the program ends by the probe's signal; its figure is always the last line.
measure() {
  local name=$1
  shift
  local probed
  if ! probed=$("$probe" "$name" /usr/bin/time -f %M -o "$work/rss" "$@" 2>"$work/stderr"); then
    cat "$work/stderr" >&2
    return 1
  fi
  echo "$probed $(tail -n1 "$work/rss")"
}

for i in $(seq 1 "$runs"); do
  measure "Bare Window" "$bare" --empty >>"$work/empty"
  measure "Bare Window" "$bare" --latin >>"$work/latin"
  measure "Bare Window" "$bare" >>"$work/bare"
  # A fresh configuration each time: every run is a first start with the seeded list.
  mkdir -p "$work/run$i/config" "$work/run$i/data"
  XDG_CONFIG_HOME="$work/run$i/config" XDG_DATA_HOME="$work/run$i/data" \
    measure "Kestrane" "$app" >>"$work/app"
done

python3 - "$work" "$runs" <<'PY'
import os, statistics, sys
work, runs = sys.argv[1], sys.argv[2]
def load(name):
    rows = [line.split() for line in open(os.path.join(work, name)) if line.strip()]
    ms = sorted(float(r[0]) for r in rows)
    return statistics.median(ms), ms[len(ms) // 4], ms[(3 * len(ms)) // 4], \
        statistics.median(int(r[1]) for r in rows) / 1024, statistics.median(int(r[2]) for r in rows) / 1024
empty, latin, bare, app = load("empty"), load("latin"), load("bare"), load("app")
print(f"medians of {runs} alternating runs (start-up: time from exec to the window mapped, with quartiles;")
print("peak resident memory up to the map and over the whole run)")
print(f"{'':32}{'start-up':>10}{'quartiles':>16}{'RSS at map':>13}{'peak RSS':>12}")
for title, (ms, low, high, mapped, peak) in (("bare Qt window, empty", empty),
                                             ("bare Qt window, Latin label", latin),
                                             ("bare Qt window, panel's line", bare), ("Kestrane panel", app)):
    print(f"{title:32}{ms:>7.1f} ms{low:>8.1f} - {high:<5.1f}{mapped:>9.1f} MiB{peak:>8.1f} MiB")
print(f"{'Kestrane / Latin label':32}{app[0] / latin[0]:>9.2f}x{'':16}{app[3] / latin[3]:>10.2f}x"
      f"{app[4] / latin[4]:>11.2f}x")
ratio = app[0] / bare[0]
print(f"{'Kestrane / panel line':32}{ratio:>9.2f}x{'':16}{app[3] / bare[3]:>10.2f}x{app[4] / bare[4]:>11.2f}x")
print(f"{'goal (against the panel line)':32}{'<= 1.25x':>10}{'':16}{'<= 41 MiB':>13}")
print(f"{'met':32}{'yes' if ratio <= 1.25 else 'no':>10}{'':16}{'yes' if app[3] <= 41 else 'no':>13}")
PY
