#!/usr/bin/env bash
# Print jobs that fail under the driver or the spooler, run through orbprint: a port that
# names a folder, a full disk, a job killed half-way (and the next job sweeping what it left),
# and the CUPS server gone before the job is handed over. Each failure is told once, with the
# system's reason; nothing is left under the output's name, nor a hidden job file.
# Usage: print_faults_test.sh <orb binary> <source dir>
set -euo pipefail

orb=$1 src=$2
# shellcheck source=lib/batch_run.sh
source "$(dirname "$0")/lib/batch_run.sh"
work=$(mktemp -d)
# The CUPS filters run as lp and must reach the server's folder: not inside $work.
cups=$(mktemp -d)
pid=''
cleanup() {
  if [[ -n $pid ]]; then kill -9 "$pid" 2>/dev/null || true; fi
  bash "$src/scripts/cups-server" stop "$cups" >/dev/null 2>&1 || true
  rm -rf "$work" "$cups"
}
trap cleanup EXIT
export ORB_WINDIR=$work/windir
export TMPDIR=$work/tmp
mkdir -p "$ORB_WINDIR" "$TMPDIR" "$work/out"
printf '[ORB]\nFaceName=DejaVu Sans Mono\nFontSize=10\n' >"$ORB_WINDIR/ORB.INI"
small=$work/small.txt
for n in $(seq 40); do printf 'line %d of a short listing\n' "$n"; done >"$small"
# Long enough to be caught half-way, varied enough not to compress to nothing.
big=$work/big.txt
awk 'BEGIN { srand(7); for (n = 1; n <= 6000; n++) { s = ""; for (i = 0; i < 9; i++) s = s sprintf("%08x ", int(rand() * 4294967295)); print s } }' >"$big"

fail() { echo "FAIL ${case_name:-}: $*"; exit 1; }

use_printer() {  # the current printer: a device entry and its [devices] line
  printf '[windows]\ndevice=%s\nSyncPrinters=0\n[devices]\n%s=%s\n' "$1" "${1%%,*}" "${1#*,}" >"$ORB_WINDIR/WIN.INI"
}

run() {  # runs the command: $status, $err
  set +e
  err=$("$@" 2>&1 >/dev/null)
  status=$?
  set -e
}

expect_failure() {  # the one message a failed job gives: caption Error, the reason after the colon
  [[ $status -eq 1 ]] || fail "exit status $status, stderr: $err"
  local lines
  lines=$(grep -c '^orbprint: Error: The job could not be printed: ' <<<"$err" || true)
  [[ $lines -eq 1 ]] || fail "expected one failure message, got: $err"
  grep -qF "$1" <<<"$(grep '^orbprint: Error: The job could not be printed: ' <<<"$err")" ||
    fail "reason not '$1': $err"
}

no_job_files() {  # no hidden job file in the folders given
  local left
  left=$(find "$@" -maxdepth 1 -name '.orb-job-*.part' | head -1)
  [[ -z $left ]] || fail "job file left: $left"
}

wait_for_job_file() {  # the job of process $1 has started writing in folder $2
  for _ in $(seq 500); do
    if compgen -G "$2/.orb-job-$1-*.part" >/dev/null; then return 0; fi
    kill -0 "$1" 2>/dev/null || fail "the job ended before it was caught"
    sleep 0.02
  done
  fail "no job file appeared in $2"
}

# ---- a port that names a folder ----
case_name="port naming a folder"
mkdir "$work/out/listing.pdf"
use_printer "PDF File,PDF,$work/out/listing.pdf"
run "$orbprint" "$small"
expect_failure "$work/out/listing.pdf: Is a directory"
[[ -d $work/out/listing.pdf && -z $(ls -A "$work/out/listing.pdf") ]] || fail "the folder was touched"
no_job_files "$work/out"
rmdir "$work/out/listing.pdf"
echo "port naming a folder: reported"

# ---- a full disk: a small tmpfs of our own, in a private mount namespace ----
case_name="full disk"
disk=$work/disk
mkdir -p "$disk"
use_printer "PDF File,PDF,$disk/listing.pdf"
if unshare -rm true 2>/dev/null; then
  # What the disk holds afterwards is listed before the namespace, and the tmpfs, go.
  run unshare -rm sh -c 'mount -t tmpfs -o size=48k tmpfs "$1" && "$2" "$3"; status=$?; ls -A "$1" >&2; exit $status' \
    _ "$disk" "$orbprint" "$big"
  expect_failure "$disk: No space left on device"
  if grep -q 'listing.pdf\|\.orb-job-' <<<"$err"; then fail "left on the full disk: $err"; fi
  echo "full disk: reported, nothing left"
else
  echo "full disk: skipped (no private mount namespace here)"
fi

# ---- a job killed half-way; the next job in the folder sweeps its leftover ----
case_name="kill -9 during a job"
use_printer "PDF File,PDF,$work/out/listing.pdf"
"$orbprint" "$big" >/dev/null 2>&1 &
pid=$!
wait_for_job_file "$pid" "$work/out"
kill -STOP "$pid"  # caught between STARTDOC and ENDDOC
leftover=$(compgen -G "$work/out/.orb-job-$pid-*.part")
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=''
[[ -e $leftover ]] || fail "the killed job left no job file to sweep"
[[ ! -e $work/out/listing.pdf ]] || fail "a killed job left a file under the output's name"
run "$orbprint" "$small"
[[ $status -eq 0 ]] || fail "the next job failed: $err"
[[ ! -e $leftover ]] || fail "the next job did not sweep $leftover"
text=$(pdftotext "$work/out/listing.pdf" -)
grep -q 'line 40 of a short listing' <<<"$text" || fail "the next job's PDF is not whole"
no_job_files "$work/out"
rm -f "$work/out/listing.pdf"
echo "kill -9 during a job: nothing under the output's name, the leftover swept"

# ---- the CUPS server gone before the job is handed over ----
case_name="CUPS server stopped before ENDDOC"
if bash "$src/scripts/cups-server" start "$cups" >/dev/null 2>&1 &&
   bash "$src/scripts/cups-server" add-queue "$cups" faults >/dev/null 2>&1; then
  CUPS_SERVER=$(sed -n 's/^CUPS_SERVER=//p' "$cups/env")
  export CUPS_SERVER
  use_printer "faults,CUPS,CUPS:"
  "$orbprint" "$big" >/dev/null 2>"$work/cups.err" &
  pid=$!
  wait_for_job_file "$pid" "$TMPDIR"
  kill -STOP "$pid"
  bash "$src/scripts/cups-server" stop "$cups" >/dev/null 2>&1
  kill -CONT "$pid"
  status=0
  wait "$pid" || status=$?
  pid=''
  err=$(cat "$work/cups.err")
  expect_failure "lp"
  no_job_files "$TMPDIR"
  [[ ! -s $cups/out/faults ]] || fail "the queue got the job"
  unset CUPS_SERVER
  echo "CUPS server gone: $(grep 'could not be printed' <<<"$err")"
else
  echo "CUPS server stopped before ENDDOC: skipped (no private CUPS server here)"
fi
echo "every fault reported once, nothing left behind"
