#!/usr/bin/env bash
# TERM and HUP (a logout) end the program as Exit does, on a private X server: idle, it ends
# with status 0; in the middle of a print job, the job is cancelled (no PDF, no temporary
# file) and the program then ends with status 0.
# Usage: app_stop_signals_test.sh <orb binary> <source dir>
set -euo pipefail

if [[ ${1:-} != --drive ]]; then
  exec timeout 240 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" bash "$0" --drive "$@"
fi
orb=$2 src=$3
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp}
unset QT_QPA_PLATFORM
work=$(mktemp -d)
pid=''
cleanup() {
  if [[ -n $pid ]]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR" "$work/out"
cat >"$ORB_WINDIR/WIN.INI" <<EOF
[windows]
device=PDF File,PDF,$work/out/listing.pdf
SyncPrinters=0
[devices]
PDF File=PDF,$work/out/listing.pdf
EOF
printf '[ORB]\nFaceName=DejaVu Sans Mono\nFontSize=10\n' >"$ORB_WINDIR/ORB.INI"
big=$work/big.txt
awk 'BEGIN { srand(7); for (n = 1; n <= 16000; n++) { s = ""; for (i = 0; i < 9; i++) s = s sprintf("%08x ", int(rand() * 4294967295)); print s } }' >"$big"

fail() { echo "FAIL ${case_name:-}: $*"; exit 1; }

find_window() {  # the visible window titled exactly $1
  local id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    if [[ -n $id ]]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  fail "no window \"$1\""
}
ended_with() {  # waits for the program to end; its status in $status
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after the signal"
  status=0
  wait "$pid" || status=$?
  pid=''
}

for signal in TERM HUP; do
  case_name="$signal while idle"
  "$orb" &
  pid=$!
  find_window ORB >/dev/null
  kill "-$signal" "$pid"
  ended_with
  [[ $status -eq 0 ]] || fail "ended with $status"
  echo "ok: $case_name"
done

case_name="TERM during a job"
"$orb" "$big" &
pid=$!
main=$(find_window ORB)
# The file opens once the window is up; then File, Print..., OK.
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^ORB - Reading File$' >/dev/null 2>&1 || break
  sleep 0.1
done
sleep 0.5
xdotool windowfocus --sync "$main"
xdotool key --delay 300 alt+f p
control=$(find_window "Print Control")
xdotool windowfocus --sync "$control"
xdotool key space
for _ in $(seq 300); do compgen -G "$work/out/.orb-job-*" >/dev/null && break; sleep 0.02; done
compgen -G "$work/out/.orb-job-*" >/dev/null || fail "the job never started"
kill -TERM "$pid"
ended_with
[[ $status -eq 0 ]] || fail "ended with $status"
[[ -z $(ls -A "$work/out") ]] || fail "left behind: $(ls -A "$work/out")"
echo "ok: $case_name"
