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
  "INT during a job#130#^orbprint: cancelled\$#signal_during_job INT#nothing_at $out/job/big.pdf"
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

# ---- a PDF is as private as the umask and the file it replaces ----
mode_of() { stat -c '%a' "$1"; }
with_umask() {  # runs the rest of the line under that umask, in this shell
  local saved
  saved=$(umask)
  umask "$1"
  shift
  run "$@"
  umask "$saved"
}
case_name="umask 077"
with_umask 077 "$orbprint" --output "$out/private.pdf" "$notes"
[[ $status -eq 0 ]] || fail "exit $status: $err"
[[ $(mode_of "$out/private.pdf") == 600 ]] || fail "a new PDF under umask 077 is $(mode_of "$out/private.pdf")"
case_name="umask 022"
with_umask 022 "$orbprint" --output "$out/public.pdf" "$notes"
[[ $(mode_of "$out/public.pdf") == 644 ]] || fail "a new PDF under umask 022 is $(mode_of "$out/public.pdf")"
echo "ok: a new PDF gets 0666 less the umask"
case_name="a replaced 0600 file"
printf 'old\n' >"$out/kept.pdf"
chmod 600 "$out/kept.pdf"
with_umask 077 "$orbprint" --output "$out/kept.pdf" "$notes"
[[ $status -eq 0 ]] || fail "exit $status: $err"
grep -q 'note 60' <<<"$(pdftotext "$out/kept.pdf" -)" || fail "not replaced"
[[ $(mode_of "$out/kept.pdf") == 600 ]] || fail "a replaced 0600 PDF became $(mode_of "$out/kept.pdf")"
if [[ $(id -u) -eq 0 ]]; then
  chgrp 65534 "$out/kept.pdf"
  chmod 640 "$out/kept.pdf"
  with_umask 077 "$orbprint" --output "$out/kept.pdf" "$notes"
  [[ $(stat -c '%a %g' "$out/kept.pdf") == "640 65534" ]] || fail "mode and group: $(stat -c '%a %g' "$out/kept.pdf")"
fi
echo "ok: a replaced file keeps its mode (and its group)"
case_name="a symlink output"
printf 'target\n' >"$work/target.pdf"
ln -s "$work/target.pdf" "$out/linked.pdf"
run "$orbprint" --output "$out/linked.pdf" "$notes"
[[ $status -eq 0 && ! -L $out/linked.pdf && $(cat "$work/target.pdf") == target ]] ||
  fail "the link was followed (exit $status): $err"
echo "ok: a symlink output is replaced, its target untouched"
no_temporaries

# ---- a run killed while it copies standard input; the next copy sweeps what it left ----
case_name="kill -9 while standard input is copied"
(printf 'a line\n'; exec sleep 5) 2>/dev/null | "$orbprint" --output "$out/killed.pdf" - >/dev/null 2>&1 &
killed=$!
pids+=("$killed")
for _ in $(seq 200); do compgen -G "$TMPDIR/orb-input-*" >/dev/null && break; sleep 0.05; done
copy=$(compgen -G "$TMPDIR/orb-input-*" | head -1) || fail "standard input was never copied"
kill -9 "$killed"
wait "$killed" 2>/dev/null || true
[[ -e $copy ]] || fail "the killed run left no copy to sweep"
run "$orbprint" --output "$out/after.pdf" - <"$notes"
[[ $status -eq 0 ]] || fail "exit $status: $err"
[[ ! -e $copy ]] || fail "the next run did not sweep $copy"
no_temporaries
echo "ok: $case_name"

# ---- two jobs in two PID namespaces sharing the output folder ----
case_name="two PID namespaces"
if unshare --pid --fork --mount-proc true 2>/dev/null || unshare -r --pid --fork --mount-proc true 2>/dev/null; then
  as_root=()
  unshare --pid --fork --mount-proc true 2>/dev/null || as_root=(-r)
  mkdir -p "$out/shared"
  # Job A takes pid 5 in its namespace, a pid that does not exist in job B's (where B is 1).
  unshare "${as_root[@]}" --pid --fork --mount-proc bash -c \
    'sleep 0.01 & sleep 0.01 & sleep 0.01 & wait; "$@"' _ \
    "$orbprint" --output "$out/shared/a.pdf" "$big" >"$work/a.out" 2>"$work/a.err" &
  a=$!
  pids+=("$a")
  for _ in $(seq 500); do compgen -G "$out/shared/.orb-job-*" >/dev/null && break; sleep 0.02; done
  part=$(compgen -G "$out/shared/.orb-job-*" | head -1) || fail "job A never started"
  job_a=$(pgrep -f -n -- "--output $out/shared/a.pdf") || fail "job A is not running"
  kill -STOP "$job_a"  # held mid-job while B sweeps the folder
  unshare "${as_root[@]}" --pid --fork --mount-proc "$orbprint" --output "$out/shared/b.pdf" "$notes" \
    >/dev/null 2>"$work/b.err" || fail "job B failed: $(cat "$work/b.err")"
  [[ -e $part ]] || { kill -CONT "$job_a"; fail "job B swept job A's live $part"; }
  kill -CONT "$job_a"
  wait "$a" || fail "job A failed: $(cat "$work/a.err")"
  grep -q 'note 60' <<<"$(pdftotext "$out/shared/b.pdf" -)" || fail "B's PDF"
  [[ $(pdfinfo "$out/shared/a.pdf" | awk '/^Pages:/ { print $2 }') -gt 1 ]] || fail "A's PDF is not whole"
  no_temporaries
  echo "ok: $case_name"
else
  echo "skipped: $case_name (unshare of a PID namespace is not allowed here)"
fi

# ---- no settings folder made; a squatted runtime folder leaves no new one per run ----
case_name="no folder made"
home=$work/home
mkdir -p "$home"
run env -u ORB_WINDIR -u XDG_CONFIG_HOME -u XDG_RUNTIME_DIR HOME="$home" "$orbprint" --output "$out/home.pdf" \
  --set "FaceName=DejaVu Sans Mono" "$notes"
[[ $status -eq 0 ]] || fail "exit $status: $err"
[[ ! -e $home/.config/orb ]] || fail "made $home/.config/orb"
echo "ok: $case_name"
case_name="a squatted runtime folder"
runtime_base=$work/rt
mkdir -p "$runtime_base"
mkdir -m 755 "$runtime_base/orb-runtime-$(id -u)"
if [[ $(id -u) -eq 0 ]]; then chown 65534 "$runtime_base/orb-runtime-$(id -u)"; fi
for _ in 1 2 3; do
  run env -u XDG_RUNTIME_DIR TMPDIR="$runtime_base" "$orbprint" --output "$out/rt.pdf" "$notes"
  [[ $status -eq 0 ]] || fail "exit $status: $err"
done
made=$(find "$runtime_base" -maxdepth 1 -name "orb-runtime-$(id -u)-*" | wc -l)
[[ $made -le 1 ]] || fail "$made runtime folders after three runs"
echo "ok: $case_name"

# ---- 10,000 printers: the last one is found, a wrong name lists them all ----
case_name="10,000 printers"
cp "$ORB_WINDIR/WIN.INI" "$work/WIN.INI.saved"
{
  printf '[windows]\ndevice=Printer 1,PDF,PDF:\n[devices]\n'
  for n in $(seq 10000); do printf 'Printer %d=PDF,PDF:\n' "$n"; done
} >"$ORB_WINDIR/WIN.INI"
many_sum=$(md5sum <"$ORB_WINDIR/WIN.INI")
run env CUPS_SERVER="$work/no-cups.sock" "$orbprint" --printer "Printer 10000" --output "$out/many-printers.pdf" "$notes"
[[ $status -eq 0 && -s $out/many-printers.pdf ]] || fail "exit $status: $err"
run env CUPS_SERVER="$work/no-cups.sock" "$orbprint" --printer "Printer 10001" "$notes"
[[ $status -eq 1 ]] || fail "exit $status: $err"
listed=$(grep -o 'Printer [0-9]*' <<<"${err#*the printers are: }" | wc -l)
[[ $listed -eq 10000 ]] || fail "$listed printers listed"
grep -q 'Printer 10000$' <<<"$err" || fail "the last printer is not listed: ${err: -80}"
[[ $(md5sum <"$ORB_WINDIR/WIN.INI") == "$many_sum" ]] || fail "WIN.INI changed"
cp "$work/WIN.INI.saved" "$ORB_WINDIR/WIN.INI"
echo "ok: $case_name"
echo "all orbprint fault cases passed"
