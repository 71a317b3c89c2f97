#!/usr/bin/env bash
# Peak memory of `tavrin test` on large scenario files, as /usr/bin/time -v
# reports it: one file of 10^6 expectations in one scenario, 1000 scenarios
# of 1000 expectations, a file at the 64 MB limit, and that file four times.
# Every scenario fails at pass 1, so the figures are the files' cost, not the
# runs'. Then one scenario of 100,000 expectations each due at its own pass
# (it passes): the run's time and memory.
set -euo pipefail
cd "$(dirname "$0")/.."
tavrin="${TAVRIN:-build/tavrin}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

awk 'BEGIN { print "场景 大"; print "@1 期望 cur == 99";
  for (i = 1; i < 1000000; ++i) printf "@%d 期望 REG[U16,0x0010] == %du\n", i % 100000 + 1, i % 60000 }' >"$work/one.scn"
awk 'BEGIN { for (s = 0; s < 1000; ++s) { printf "场景 s%d\n@1 期望 cur == 99\n", s;
  for (i = 1; i < 1000; ++i) printf "@%d 期望 REG[U16,0x0010] == %du\n", i + 1, i } }' >"$work/many.scn"
awk 'BEGIN { for (s = 0; s < 1875; ++s) { printf "场景 s%d\n@1 期望 cur == 99\n", s;
  for (i = 1; i < 1000; ++i) printf "@%d 期望 REG[U16,0x0010] == %du\n", i + 1, i } }' >"$work/big.scn"
awk 'BEGIN { print "场景 长"; print "@1 设置 U16:0x0010 = 0";
  for (i = 2; i <= 100000; ++i) printf "@%d 期望 REG[S32,0x0100] == 20000l AND cur == 2\n", i }' >"$work/long.scn"

measure() {
  local what="$1"; shift
  /usr/bin/time -v "$tavrin" test examples/demo.prg "$@" >/dev/null 2>"$work/time" || true
  printf '%-34s %8s KB peak  %s s\n' "$what" \
    "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")" \
    "$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")"
}
measure "one scenario, 10^6 expectations" "$work/one.scn"
measure "1000 scenarios of 1000" "$work/many.scn"
measure "64 MB file ($(du -m "$work/big.scn" | cut -f1) MB)" "$work/big.scn"
measure "the 64 MB file four times" "$work/big.scn" "$work/big.scn" "$work/big.scn" "$work/big.scn"
measure "one scenario, 10^5 due one a pass" "$work/long.scn"
