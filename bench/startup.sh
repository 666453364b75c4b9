#!/usr/bin/env bash
# Start-up to the panel mapped, and peak resident memory, of Kestrane against a bare Qt Widgets window,
# measured alternately in the same run on the same display. Needs an X display (make bench provides one).
set -euo pipefail
build=${1:-build/ci}
runs=${KESTRANE_BENCH_RUNS:-7}
probe=$build/bench/startup_probe
bare=$build/bench/bare_window
app=$build/src/app/kestrane
if [ -z "${DISPLAY:-}" ]; then
  echo "startup.sh: needs an X display; run it through scripts/headless" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One measurement: prints "milliseconds kilobytes". /usr/bin/time writes a note when the program ends by
# the probe's signal; its figure is always the last line.
measure() {
  local name=$1
  shift
  local ms
  if ! ms=$("$probe" "$name" /usr/bin/time -f %M -o "$work/rss" "$@" 2>"$work/stderr"); then
    cat "$work/stderr" >&2
    return 1
  fi
  echo "$ms $(tail -n1 "$work/rss")"
}

for i in $(seq 1 "$runs"); do
  measure "Bare Window" "$bare" >>"$work/bare"
  # A fresh configuration each time: every run is a first start with the seeded list.
  mkdir -p "$work/run$i/config" "$work/run$i/data"
  XDG_CONFIG_HOME="$work/run$i/config" XDG_DATA_HOME="$work/run$i/data" \
    measure "Kestrane" "$app" >>"$work/app"
done

python3 - "$work/bare" "$work/app" "$runs" <<'PY'
import statistics, sys
def load(path):
    rows = [line.split() for line in open(path) if line.strip()]
    return statistics.median(float(r[0]) for r in rows), statistics.median(int(r[1]) for r in rows) / 1024
bare_ms, bare_mib = load(sys.argv[1])
app_ms, app_mib = load(sys.argv[2])
print(f"medians of {sys.argv[3]} alternating runs")
print(f"{'':16}{'start-up to mapped':>20}{'peak RSS':>12}")
print(f"{'bare Qt window':16}{bare_ms:>17.1f} ms{bare_mib:>8.1f} MiB")
print(f"{'Kestrane panel':16}{app_ms:>17.1f} ms{app_mib:>8.1f} MiB")
print(f"{'ratio':16}{app_ms / bare_ms:>18.2f}x{app_mib / bare_mib:>11.2f}x")
PY
