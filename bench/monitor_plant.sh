#!/usr/bin/env bash
# A plant: one `tavrin monitor` polling 32 virtual drives (`tavrin serve` on
# 32 loopback ports), 20 registers each, every 100 ms, for SECONDS (60).
# Prints the rows written against the polls due, the rows with a missing
# value, the largest gap between rows, and the monitor's CPU time per
# second of wall time. Every process it starts ends with it. Beside it, at
# the same time and on the same drives, runs the anchor: a plain pymodbus
# polling loop (bench/pymodbus_plant.py) reading the same runs of addresses,
# one request each; its CPU is printed too, and the monitor's share of it.
set -euo pipefail
cd "$(dirname "$0")/.."
tavrin="${TAVRIN:-build/tavrin}"
seconds="${1:-60}"
drives="${DRIVES:-32}"
interval=100
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

connects=()
ports=()
for i in $(seq 1 "$drives"); do
  "$tavrin" serve examples/demo.prg --listen 127.0.0.1:0 2>"$work/serve$i.err" &
  pids+=($!)
done
for i in $(seq 1 "$drives"); do
  port=""
  for _ in $(seq 1 100); do
    port="$(sed -n 's/.*已启动：Modbus TCP 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/serve$i.err")"
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "drive $i did not start" >&2; exit 1; }
  connects+=(--connect "tcp://127.0.0.1:$port")
  ports+=(--port "$port")
done

# 20 registers. spread (the default): the program's four, twelve words and
# four 32-bit ones, six runs of addresses and so six requests per drive and
# poll; run (LAYOUT=run): sixteen words and two 32-bit ones back to back, one
# request.
if [ "${LAYOUT:-spread}" = run ]; then
  watches=()
  for a in $(seq 0x0200 0x020F); do watches+=(--watch "U16:$(printf '0x%04X' "$a")"); done
  watches+=(--watch S32:0x0210 --watch S32:0x0212 --watch FP32:0x0214 --watch U32:0x0216)
  runs=(--run 0x0200:24)
else
  watches=(--watch U16:0x0010 --watch U16:0x0020 --watch S16:0x0041 --watch S32:0x0100)
  for a in $(seq 0x0200 0x020B); do watches+=(--watch "U16:$(printf '0x%04X' "$a")"); done
  for a in 0x0300 0x0302 0x0304 0x0306; do watches+=(--watch "S32:$a"); done
  runs=(--run 0x0010:1 --run 0x0020:1 --run 0x0041:1 --run 0x0100:2 --run 0x0200:12 --run 0x0300:8)
fi

if [ "${ANCHOR:-1}" = 1 ]; then
  /usr/bin/time -f "%U %S %e" -o "$work/time.py" \
    /usr/bin/python3 bench/pymodbus_plant.py --seconds "$seconds" --interval "$interval" "${ports[@]}" "${runs[@]}" \
    >"$work/py.out" 2>"$work/py.err" &
  anchor=$!
fi

/usr/bin/time -f "%U %S %e" -o "$work/time" \
  ${WRAP:-} "$tavrin" monitor "${connects[@]}" "${watches[@]}" --interval "$interval" --duration "$seconds" \
  -o "$work/plant.csv" 2>"$work/monitor.err"
[ -n "${anchor:-}" ] && wait "$anchor"

read -r user sys wall <"$work/time"
rows=$(($(wc -l <"$work/plant.csv") - 1))
due=$((seconds * 1000 / interval))
columns=$(head -1 "$work/plant.csv" | tr ',' '\n' | wc -l)
empty=$(tail -n +2 "$work/plant.csv" | grep -c -E '(^|,)(,|$)' || true)
gap=$(tail -n +2 "$work/plant.csv" | awk -F, 'NR > 1 && $1 - t > g { g = $1 - t } { t = $1 } END { print g + 0 }')
echo "layout ${LAYOUT:-spread}, drives $drives, registers per drive $((${#watches[@]} / 2)), columns $((columns - 2)), interval ${interval} ms, ${seconds} s"
echo "rows $rows of $due due, rows with an empty value $empty, largest gap ${gap} ms, stderr lines $(wc -l <"$work/monitor.err")"
awk -v u="$user" -v s="$sys" -v w="$wall" \
  'BEGIN { printf "monitor CPU %.2f s user + %.2f s system in %.1f s: %.2f %% of one core\n", u, s, w, 100 * (u + s) / w }'
if [ -n "${anchor:-}" ]; then
  read -r pyuser pysys pywall <"$work/time.py"
  echo "$(cat "$work/py.out" "$work/py.err")"
  awk -v u="$pyuser" -v s="$pysys" -v w="$pywall" -v mu="$user" -v ms="$sys" -v mw="$wall" \
    'BEGIN { a = 100 * (u + s) / w; m = 100 * (mu + ms) / mw
             printf "pymodbus loop CPU %.2f s user + %.2f s system in %.1f s: %.2f %% of one core; monitor/pymodbus %.2f\n", u, s, w, a, (a > 0 ? m / a : 0) }'
fi
