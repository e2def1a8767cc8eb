#!/usr/bin/env bash
# The printer contexts an orbprint run makes, counted in the TEST printer's log: one
# information context for the font list, then one device context per job, which measures
# the page before the job starts. A table of runs: files, page height, a failing escape,
# then the exit status, the contexts and job starts, and what stderr says.
# Usage: orbprint_contexts_test.sh <orb binary> <source dir>
set -euo pipefail

orb=$1 src=$2
# shellcheck source=lib/batch_run.sh
source "$(dirname "$0")/lib/batch_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR"
log=$work/job.log
# 12 points at the TEST printer's 300 dots per inch are its Courier's 50 units.
printf '[ORB]\nFaceName=Courier\nFontSize=12\n' >"$ORB_WINDIR/ORB.INI"
one=$work/one.txt
two=$work/two.txt
printf 'a line\n' >"$one"
printf 'another line\n' >"$two"

fail() { echo "FAIL ${case_name:-}: $*"; exit 1; }
# use_test_printer VERTRES FAIL: the TEST printer current, with that page height and failing
# escape (none when empty), logging to $log.
use_test_printer() {
  cat >"$ORB_WINDIR/WIN.INI" <<EOF
[windows]
device=Test Printer,TEST,LPT1:
SyncPrinters=0
[devices]
Test Printer=TEST,LPT1:
[Test Printer,LPT1:]
Fonts=Courier:1:50,42
VertRes=$1
Fail=$2
Log=$log
EOF
}
count() { grep -c -- "^$1" "$log" || true; }

# ---- the table: name # files # page height # failing escape # exit status # information
#      contexts # device contexts # STARTDOCs # stderr (ERE, empty: nothing) ----
cases=(
  "one file#$one#3150##0#1#1#1#"
  "two files#$one $two#3150##0#1#2#2#"
  "a page too small for a line#$one#150##1#1#1#0#^orbprint: Alert: The page is too small for the margins and font\$"
  "a printer that does not start#$one#3150#STARTDOC#1#1#1#1#^orbprint: Error: Printer Initialization Failed"
)
for row in "${cases[@]}"; do
  IFS='#' read -r case_name files vertres failing expected ics dcs startdocs pattern <<<"$row"
  use_test_printer "$vertres" "$failing"
  rm -f "$log"
  set +e
  # shellcheck disable=SC2086 # the files are a list
  "$orbprint" $files >"$work/stdout" 2>"$work/stderr"
  status=$?
  set -e
  err=$(cat "$work/stderr")
  [[ $status -eq $expected ]] || fail "exit $status, expected $expected; stderr: $err"
  if [[ -z $pattern ]]; then
    [[ -z $err ]] || fail "stderr: $err"
  else
    grep -Eq -- "$pattern" <<<"$err" || fail "stderr: $err"
  fi
  [[ $(count "CREATEIC ") -eq $ics ]] || fail "$(count "CREATEIC ") information contexts, expected $ics"
  [[ $(count "CREATEDC ") -eq $dcs ]] || fail "$(count "CREATEDC ") device contexts, expected $dcs"
  [[ $(count "DELETEDC") -eq $((ics + dcs)) ]] || fail "$(count "DELETEDC") contexts deleted of $((ics + dcs))"
  [[ $(count "ESCAPE STARTDOC") -eq $startdocs ]] || fail "$(count "ESCAPE STARTDOC") job starts, expected $startdocs"
  echo "ok: $case_name"
done
