#!/usr/bin/env bash
# Prints a file through the CUPS printer to a private CUPS server (scripts/cups-server), the
# way a user does (lib/print_with_keys.sh). The queue must get exactly one job, titled ORB,
# whose PDF gives every line back with its number under the page header.
# Usage: print_cups_test.sh <orb binary> <source dir>
set -euo pipefail

orb=$1 src=$2
# The sanitizer build checks for leaks at exit; system libraries' caches are not ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp}
work=$(mktemp -d)
# Apart from our private files: the server's filters run as lp and must reach this folder.
cups=$(mktemp -d)
cleanup() {
  bash "$src/scripts/cups-server" stop "$cups" || true
  rm -rf "$cups" "$work"
}
trap cleanup EXIT

bash "$src/scripts/cups-server" start "$cups"
queue=orb_listing
# lpadmin warns that PPD files are old-fashioned; only a failure's words matter.
bash "$src/scripts/cups-server" add-queue "$cups" "$queue" 2>"$work/add-queue.err" ||
  { cat "$work/add-queue.err"; exit 1; }
# Only our server: never the system's.
CUPS_SERVER=$(sed -n 's/^CUPS_SERVER=//p' "$cups/env")
[[ -n $CUPS_SERVER ]] || { echo "no CUPS_SERVER in $cups/env"; exit 1; }
export CUPS_SERVER

fail() {
  echo "$*"
  tail -5 "$cups/log/error_log" 2>/dev/null || true
  exit 1
}

export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR"
cat >"$ORB_WINDIR/WIN.INI" <<EOF
[windows]
device=$queue,CUPS,CUPS:
[devices]
$queue=CUPS,CUPS:
EOF
cat >"$ORB_WINDIR/ORB.INI" <<EOF
[ORB]
FaceName=DejaVu Sans Mono
FontSize=10
TabSize=4
EOF
file=$work/notes.txt
lines=12
for n in $(seq "$lines"); do printf 'note %d goes to the queue\n' "$n"; done >"$file"

bash "$src/tests/e2e/lib/print_with_keys.sh" "$orb" "$file"

# The program hands the job over at ENDDOC; the server prints it in its own time.
out=$cups/out/$queue
for _ in $(seq 300); do
  [[ -s $out && -z $(lpstat -o "$queue") && -n $(lpstat -W completed -o "$queue") ]] && break
  sleep 0.1
done
[[ -s $out ]] || fail "nothing reached the queue $queue"
pending=$(lpstat -o "$queue")
[[ -z $pending ]] || fail "a job is still waiting: $pending"
jobs=$(lpstat -W completed -o "$queue" | wc -l)
[[ $jobs -eq 1 ]] || fail "$jobs jobs reached the queue"
grep -aq '^@PJL JOB NAME = "ORB"' "$out" || fail "the job is not titled ORB: $(grep -a 'JOB NAME' "$out")"

# The printer's language header wraps the document: cut the PDF out of it.
first=$(grep -abo -- '%PDF-' "$out" | head -1 | cut -d: -f1)
last=$(grep -abo -- '%%EOF' "$out" | tail -1 | cut -d: -f1)
[[ -n $first && -n $last ]] || fail "no PDF inside the queue's output"
pdf=$work/job.pdf
tail -c +$((first + 1)) "$out" | head -c $((last + 5 - first)) >"$pdf"
pdfinfo "$pdf" | grep -q '^Title: *notes.txt$' || fail "the document is not titled by its file's name"

text=$(pdftotext -layout "$pdf" -)
for n in $(seq "$lines"); do
  count=$(grep -Ec "^ *$n note $n goes to the queue\$" <<<"$text" || true)
  [[ $count -eq 1 ]] || fail "line $n printed $count times: $(head -5 <<<"$text")"
done
head=$(grep -v '^ *$' <<<"$text" | head -1)
grep -Eq "^ *$file +.* page: +1\$" <<<"$head" || fail "page header: $head"
echo "the queue printed $lines lines"
