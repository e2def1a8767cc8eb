#!/usr/bin/env bash
# A settings save killed at any moment leaves ORB.INI as the old file or the new one, byte
# for byte. A helper saves two known sets in turn; the test freezes it at a few hundred random
# moments (what a kill would leave is what the disk holds then) and kills it for real at
# some more, and each time ORB.INI must be one of the two files whole.
# Usage: settings_save_kill_test.sh <orb binary> <source dir>
set -euo pipefail
orb=$1 src=$2
saver=$(dirname "$orb")/tests/orb_settings_saver
[[ -x $saver ]] || { echo "no $saver"; exit 1; }
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp}
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
pid=''
cleanup() {
  if [[ -n $pid ]]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR"
printf '[windows]\ndevice=Test,TEST,LPT1:\nSyncPrinters=0\n[devices]\nTest=TEST,LPT1:\n[Test,LPT1:]\nFonts=Courier:2:50,42;Letter Gothic:2:40\n' \
  >"$ORB_WINDIR/WIN.INI"
ini=$ORB_WINDIR/ORB.INI

fail() { echo "FAIL: $*"; [[ -f $ini ]] && cat "$ini"; exit 1; }

"$saver" image A && cp "$ini" "$work/A.ini"
"$saver" image B && cp "$ini" "$work/B.ini"
cmp -s "$work/A.ini" "$work/B.ini" && fail "the two sets saved the same file"

seen_a=0 seen_b=0
check() {  # ORB.INI is one of the two files whole
  if cmp -s "$ini" "$work/A.ini"; then seen_a=$((seen_a + 1))
  elif cmp -s "$ini" "$work/B.ini"; then seen_b=$((seen_b + 1))
  else fail "ORB.INI is neither file after $1"; fi
}

start_saver() {
  rm -f "$work/ready"
  "$saver" loop "$work/ready" 2>"$work/saver.err" &
  pid=$!
  for _ in $(seq 300); do [[ -f $work/ready ]] && return 0; sleep 0.02; done
  fail "the saver did not start: $(cat "$work/saver.err")"
}

start_saver
for round in $(seq 300); do
  sleep "0.00$((RANDOM % 4))$((RANDOM % 10))"
  kill -STOP "$pid"
  check "a stop at round $round"
  kill -CONT "$pid"
done
kill -9 "$pid"; wait "$pid" 2>/dev/null || true; pid=''

for round in $(seq 12); do
  start_saver
  sleep "0.0$((RANDOM % 3))$((RANDOM % 10))"
  kill -9 "$pid"; wait "$pid" 2>/dev/null || true; pid=''
  check "kill -9 number $round"
done
((seen_a > 0 && seen_b > 0)) || fail "only one of the files was ever seen (A $seen_a, B $seen_b): the moments were not random enough"
echo "ORB.INI whole at every moment: A $seen_a times, B $seen_b times"
