#!/usr/bin/env bash
# A tool drops 2,000 candidates into the inbox at once while one waiting candidate holds almost a megabyte of
# text: the application keeps answering calls into its main thread over the session bus throughout (an
# introspection of the single-instance object, which QtDBus answers on the thread the object lives on), and
# the burst arrives as one rescan with one announcement of all of them.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"
dbus_python "dbus" "python3-dbus is not installed"
# Sanitizer builds run many times slower and set KESTRANE_E2E_UNTIMED: there the burst is driven and
# checked for one rescan, but the answers are not timed.
bound_ms=100

inbox="$work/data/Kestrane/inbox"
mkdir -p "$work/config" "$inbox" "$work/stage"
"$py" - "$inbox/large.json" "$work/stage" <<'PY'
import json, sys
large, stage = sys.argv[1], sys.argv[2]
# 500 line breaks and a 100 kB source, the text filling the file up to just under the 1 MiB it may hold.
text = "line\n" * 500 + "x" * (1024 * 1024 - 3000 - 100 * 1024 - 200)
json.dump({"text": text, "source": "s" * (100 * 1024)}, open(large, "w"))
for i in range(2000):
    json.dump({"text": f"reply {i}", "source": "mail", "receivedAt": "2024-05-01T10:20:00Z"},
              open(f"{stage}/m{i:04d}.json", "w"))
PY

start app env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" KESTRANE_ANIMATIONS=0 "$bin"
wait_for app "ready open=2 " 10
wait_for app "inbox reloaded items=1 new=1" 5

# Calls one after another until told to stop; prints the slowest answer.
cat >"$work/pinger.py" <<'PY'
import os, sys, time
import dbus
stop = sys.argv[1]
call = dbus.Interface(dbus.SessionBus().get_object("app.kestrane.Kestrane", "/app/kestrane/Kestrane"),
                      "org.freedesktop.DBus.Introspectable")
worst, calls = 0.0, 0
print("pinging", flush=True)
while not os.path.exists(stop):
    began = time.monotonic()
    call.Introspect(timeout=30)
    worst = max(worst, time.monotonic() - began)
    calls += 1
    time.sleep(0.005)
print("calls %d worst %d ms" % (calls, worst * 1000), flush=True)
PY
start pinger "$py" "$work/pinger.py" "$work/stop"
wait_for pinger "^pinging" 5
sleep 0.5

mv "$work/stage/"*.json "$inbox/"
wait_for app "inbox reloaded items=2001 new=2000" 20
# The rows of the burst are made after the rescan; keep calling while they are.
sleep 3
touch "$work/stop"
wait_for pinger "^calls " 10
worst=$(sed -n 's/^calls [0-9]* worst \([0-9]*\) ms$/\1/p' "$work/pinger.out")
[ "$(count app 'inbox reloaded')" -eq 2 ] || fail "the burst did not arrive in one rescan"
[ -n "${KESTRANE_E2E_UNTIMED:-}" ] || [ "$worst" -lt "$bound_ms" ] ||
  fail "a call into the main thread waited $worst ms during the burst"
echo "inbox burst ok: $(cat "$work/pinger.out" | tail -n1)"
