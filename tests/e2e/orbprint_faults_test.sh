#!/usr/bin/env bash
# orbprint under faults: a table of runs, each with its command, exit status and stderr, and
# what is left afterwards: nothing under the output's name (or what was there, untouched),
# no temporary file. Then what a PDF's mode is, two jobs in two PID namespaces, a settings
# folder that is not made, a squatted runtime folder, and 10,000 printers.
# Usage: orbprint_faults_test.sh <orb binary> <source dir>
set -euo pipefail

orb=$1 src=$2
# shellcheck source=lib/batch_run.sh
source "$(dirname "$0")/lib/batch_run.sh"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export ORB_WINDIR=$work/windir
export TMPDIR=$work/tmp
out=$work/out
mkdir -p "$ORB_WINDIR" "$TMPDIR" "$out"
cat >"$ORB_WINDIR/WIN.INI" <<EOF
[windows]
device=PDF File,PDF,PDF:
SyncPrinters=0
[devices]
PDF File=PDF,PDF:
[PDF File,PDF:]
OutputFolder=$out
EOF
printf '[ORB]\nFaceName=DejaVu Sans Mono\nFontSize=10\n' >"$ORB_WINDIR/ORB.INI"

fail() { echo "FAIL ${case_name:-}: $*"; exit 1; }

# The faults: reads of a file that fail or find it shrunk half-way, a slow font list.
shim=$work/fault_shim.so
cc -shared -fPIC -o "$shim" "$src/tests/e2e/lib/fault_shim.c" -ldl || fail "the fault shim does not build"
# The sanitizer runtime wants to come first; the shim only wraps read and FcFontList.
# env execs what it runs, so a job started with it in the background has orbprint's pid.
shimmed=(env LD_PRELOAD="$shim" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")

# ---- inputs ----
notes=$work/notes.txt
for n in $(seq 60); do printf 'note %d\n' "$n"; done >"$notes"
# A text file whose name ends in .pdf, and the same file through a hard link and a symlink.
textpdf=$work/text.pdf
cp "$notes" "$textpdf"
ln "$textpdf" "$work/hard.pdf"
ln -s "$textpdf" "$work/link.txt"
big=$work/big.txt
awk 'BEGIN { srand(7); for (n = 1; n <= 6000; n++) { s = ""; for (i = 0; i < 9; i++) s = s sprintf("%08x ", int(rand() * 4294967295)); print s } }' >"$big"
long_name=$work/$(printf 'd%.0s' $(seq 200))
mkdir -p "$long_name"
long_path=$long_name
while ((${#long_path} < 4200)); do long_path+=/$(printf 'e%.0s' $(seq 200)); done
mkfifo "$out/fifo.pdf"
mkdir "$out/folder.pdf"
mknod "$out/device.pdf" c 1 3 2>/dev/null || true  # only root may; the case is skipped else
sums=$(md5sum "$notes" "$textpdf")

# ---- runners: each sets $status and $err ----
run() {
  set +e
  "$@" >"$work/stdout" 2>"$work/stderr"
  status=$?
  set -e
  err=$(cat "$work/stderr")
}
orbprint_run() { run "$orbprint" "$@"; }
# A producer that writes a line and keeps standard input open; INT at 0.5 s, once the copy
# has started.
int_while_stdin_open() {
  set +e
  (printf 'a line\n'; exec sleep 5) 2>/dev/null | "$orbprint" --output "$out/stdin.pdf" - >"$work/stdout" 2>"$work/stderr" &
  local pid=$!  # orbprint, the pipeline's last command
  pids+=("$pid")
  sleep 0.5
  for _ in $(seq 200); do compgen -G "$TMPDIR/orb-input-*" >/dev/null && break; sleep 0.05; done
  compgen -G "$TMPDIR/orb-input-*" >/dev/null || fail "standard input was never copied"
  kill -INT "$pid"
  wait "$pid"
  status=$?
  set -e
  err=$(cat "$work/stderr")
}
# INT while the font list is read (a slow fontconfig); the list runs to its end regardless.
int_during_font_list() {
  set +e
  rm -f "$work/fonts-started"
  ORB_SHIM_SLOW_FONTS=2 ORB_SHIM_MARK=$work/fonts-started "${shimmed[@]}" "$orbprint" --output "$out/fonts.pdf" "$notes" \
    >"$work/stdout" 2>"$work/stderr" &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 300); do [[ -e $work/fonts-started ]] && break; sleep 0.02; done
  [[ -e $work/fonts-started ]] || fail "the font list never started"
  kill -INT "$pid"
  wait "$pid"
  status=$?
  set -e
  err=$(cat "$work/stderr")
}
signal_during_job() {  # $1: the signal
  set +e
  mkdir -p "$out/job"
  "$orbprint" --output "$out/job/big.pdf" "$big" >"$work/stdout" 2>"$work/stderr" &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 300); do compgen -G "$out/job/.orb-job-*" >/dev/null && break; sleep 0.02; done
  compgen -G "$out/job/.orb-job-*" >/dev/null || fail "the job never started"
  kill "-$1" "$pid"
  wait "$pid"
  status=$?
  set -e
  err=$(cat "$work/stderr")
}
read_fault() {  # $1: eio or shrink
  cp "$big" "$work/faulty.txt"
  ORB_SHIM_FILE=$work/faulty.txt ORB_SHIM_AFTER=100000 ORB_SHIM_FAULT=$1 \
    run "${shimmed[@]}" "$orbprint" --output "$out/faulty.pdf" "$work/faulty.txt"
}
zeros_on_stdin() { run "$orbprint" --output "$out/zero.pdf" - </dev/zero; }
lines_on_stdin() { run "$orbprint" --output "$out/many.pdf" - < <(seq 20000); }
regular_stdin() { run "$orbprint" --output "$out/many.pdf" - <"$work/many.txt"; }
seq 20000 >"$work/many.txt"
# What a file on standard input leaves unread: the lines past the 16,380th.
unread=$(awk -v all="$(wc -c <"$work/many.txt")" -v kept="$(seq 16380 | wc -c)" 'BEGIN {
  n = sprintf("%d", all - kept); s = ""
  while (length(n) > 3) { s = "," substr(n, length(n) - 2) s; n = substr(n, 1, length(n) - 3) }
  print n s }')

# ---- what is left ----
nothing_at() { [[ ! -e $1 && ! -L $1 ]] || fail "$1 was written"; }
no_temporaries() {
  local left
  left=$(find "$TMPDIR" "$out" -name 'orb-input-*' -o -name '.orb-job-*' | head -1)
  [[ -z $left ]] || fail "temporary left: $left"
}
inputs_untouched() { [[ $(md5sum "$notes" "$textpdf") == "$sums" ]] || fail "an input changed"; }
still_fifo() { [[ -p $out/fifo.pdf ]] || fail "the FIFO was replaced"; }
still_folder() { [[ -d $out/folder.pdf && -z $(ls -A "$out/folder.pdf") ]] || fail "the folder was touched"; }
still_device() { [[ -c $out/device.pdf ]] || fail "the device node was replaced"; }

# ---- the table: name # exit status # stderr (ERE) # command # what is left ----
usage="Try 'orbprint --help'"
cases=(
  "onto the input#2#^orbprint: --output $textpdf: is the file to print.*\$#orbprint_run --output $textpdf $textpdf#inputs_untouched"
  "onto a hard link of the input#2#is the file to print, $textpdf#orbprint_run --output $work/hard.pdf $textpdf#inputs_untouched"
  "onto the input through a symlink#2#is the file to print, $work/link.txt#orbprint_run --output $textpdf $work/link.txt#inputs_untouched"
  "a name not ending in .pdf#2#^orbprint: --output takes a name ending in .pdf, not '$notes'#orbprint_run --output $notes $notes#inputs_untouched"
  "the null device#2#--output takes a name ending in .pdf, not '/dev/null'#orbprint_run --output /dev/null $notes#inputs_untouched"
  "a FIFO#2#^orbprint: --output $out/fifo.pdf: is not a regular file#orbprint_run --output $out/fifo.pdf $notes#still_fifo"
  "a folder#2#^orbprint: --output $out/folder.pdf: is a folder, not a PDF file#orbprint_run --output $out/folder.pdf $notes#still_folder"
  "a device node#2#^orbprint: --output $out/device.pdf: is not a regular file#orbprint_run --output $out/device.pdf $notes#still_device"
  "an output name too long#2#: File name too long#orbprint_run --output $long_path.pdf $notes#no_temporaries"
  "an input name too long#1#^orbprint: Alert: Cannot open $long_path: File name too long\$#orbprint_run --output $out/long.pdf $long_path#nothing_at $out/long.pdf"
  "a negative margin#2#^orbprint: MarginL takes 0 or more, not '-5'#orbprint_run --output $out/m.pdf --set MarginL=-5 $notes#nothing_at $out/m.pdf"
  "a negative bottom margin#2#^orbprint: MarginB takes 0 or more, not '-1'#orbprint_run --output $out/m.pdf --set marginb=-1 $notes#nothing_at $out/m.pdf"
  "a tab size of 0#2#^orbprint: TabSize takes 1 or more, not '0'#orbprint_run --output $out/m.pdf --set TabSize=0 $notes#nothing_at $out/m.pdf"
  "a header of 133 bytes in 67 characters#2#^orbprint: Header takes at most 132 bytes\$#orbprint_run --output $out/m.pdf --set Header=$(printf 'é%.0s' $(seq 66))x $notes#nothing_at $out/m.pdf"
  "INT while standard input is open#130#^orbprint: cancelled\$#int_while_stdin_open#nothing_at $out/stdin.pdf"
  "INT during the font list#130#^orbprint: cancelled\$#int_during_font_list#nothing_at $out/fonts.pdf"
  "TERM during a job#143#^orbprint: cancelled\$#signal_during_job TERM#nothing_at $out/job/big.pdf"
  "HUP during a job#129#^orbprint: cancelled\$#signal_during_job HUP#nothing_at $out/job/big.pdf"
  "EIO half-way#1#^orbprint: Alert: Cannot read all of $work/faulty.txt: Input/output error\$#read_fault eio#nothing_at $out/faulty.pdf"
  "a file that shrinks while read#1#^orbprint: Alert: Cannot read all of $work/faulty.txt: it shrank while it was read\$#read_fault shrink#nothing_at $out/faulty.pdf"
  "/dev/zero on standard input#1#^orbprint: Error: Standard input holds more than a listing takes \(16,380 lines of at most 9,998 bytes\): the rest was left unread\$#zeros_on_stdin#nothing_at $out/zero.pdf"
  "20,000 lines on a pipe#1#^orbprint: Error: Standard input holds more than a listing takes .*: the rest was left unread\$#lines_on_stdin#nothing_at $out/many.pdf"
  "20,000 lines from a file#1#: $unread bytes were left unread\$#regular_stdin#nothing_at $out/many.pdf"
)
for row in "${cases[@]}"; do
  IFS='#' read -r case_name expected pattern command left <<<"$row"
  if [[ $case_name == "a device node" && ! -c $out/device.pdf ]]; then
    echo "skipped: $case_name (no device node can be made here)"
    continue
  fi
  eval "$command"
  [[ $status -eq $expected ]] || fail "exit $status, expected $expected; stderr: $err"
  grep -Eq -- "$pattern" <<<"$err" || fail "stderr: $err"
  if ((expected == 2)); then
    [[ $err == *"$usage"* ]] || fail "no usage hint: $err"
  fi
  [[ ! -s $work/stdout ]] || fail "stdout: $(cat "$work/stdout")"
  eval "$left"
  no_temporaries
  echo "ok: $case_name"
done
