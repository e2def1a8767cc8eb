#!/usr/bin/env bash
# orbprint as a script uses it: a table of runs, each with its exit status, its stderr and
# its PDF read back (pdfinfo, pdftotext -layout and -bbox); then where the first line lands
# for two margin settings, and the profile files left as they were.
# Usage: orbprint_test.sh <orb binary> <source dir>
set -euo pipefail

orb=$1 src=$2
# shellcheck source=lib/batch_run.sh
source "$(dirname "$0")/lib/batch_run.sh"
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR" "$work/folder" "$work/out"
cat >"$ORB_WINDIR/WIN.INI" <<EOF
[windows]
device=PDF File,PDF,PDF:
SyncPrinters=0
[devices]
PDF File=PDF,PDF:
Test Printer=TEST,LPT1:
Gone Printer=NOSUCH,LPT2:
[PDF File,PDF:]
PaperSize=Letter
OutputFolder=$work/folder
[Test Printer,LPT1:]
Fonts=Courier:1:50,42
EOF
# The face by its family name, which both the old and the new face lists carry.
cat >"$ORB_WINDIR/ORB.INI" <<EOF
[ORB]
FaceName=DejaVu Sans Mono
FontSize=10
TabSize=4
ShowDTStamp=0
EOF
chmod -R a+rX "$work"
sums_before=$(md5sum "$ORB_WINDIR/WIN.INI" "$ORB_WINDIR/ORB.INI")

fail() { echo "FAIL ${case_name:-}: $*"; exit 1; }

# ---- inputs ----
plain=$work/plain.txt
{
  printf 'first\tline\n'
  for n in $(seq 2 150); do printf 'line %d of the listing\n' "$n"; done
} >"$plain"
report=$work/report.txt
printf '%s\n' '1REPORT PAGE ONE' ' detail a' '0detail after one blank' '-detail after two blanks' \
  '+detail plus' '1REPORT PAGE TWO' ' detail b' >"$report"
second=$work/second.txt
printf 'the second file\n' >"$second"
: >"$work/empty.txt"
mkfifo "$work/fifo"

# ---- helpers ----
# Runs orbprint with the arguments; status, stdout and stderr land in $status, $out, $err.
run() {
  set +e
  "$orbprint" "$@" >"$work/stdout" 2>"$work/stderr"
  status=$?
  set -e
  out=$(cat "$work/stdout")
  err=$(cat "$work/stderr")
}
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
page_text() { pdftotext -layout -f "$2" -l "$2" "$1" - | tr -d '\f'; }
# xMin yMin xMax yMax of the first word equal to $3 on page $2.
word_box() {
  local boxes
  boxes=$(pdftotext -bbox -f "$2" -l "$2" "$1" -)
  grep -F ">$3</word>" <<<"$boxes" | sed -nE '1s/.*xMin="([^"]*)" yMin="([^"]*)" xMax="([^"]*)" yMax="([^"]*)".*/\1 \2 \3 \4/p'
}
page_height() { pdfinfo "$1" | awk '/^Page size:/ { print $5 }'; }
# near A B [tolerance]: |A - B| within the tolerance (0.1 pt).
near() { awk -v a="$1" -v b="$2" -v t="${3:-0.1}" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }
no_job_files() { [[ -z $(find "$1" -name '.orb-job-*') ]]; }

# ---- the checks of each case ----
check_plain() {
  [[ $out == "$work/out/plain.pdf" ]] || fail "stdout: '$out'"
  [[ -z $err ]] || fail "stderr: $err"
  local info
  info=$(pdfinfo "$work/out/plain.pdf")
  grep -q '^Title: *plain.txt$' <<<"$info" || fail "title: the file's name"
  grep -Eq '^Page size: *612 x 792 pts' <<<"$info" || fail "not Letter"
  [[ $(pages "$work/out/plain.pdf") -ge 2 ]] || fail "150 lines on one page"
  local text
  text=$(pdftotext -layout "$work/out/plain.pdf" -)
  grep -Eq '^ *1 first +line$' <<<"$text" || fail "line 1: $(head -3 <<<"$text")"
  for n in 2 75 150; do grep -Eq "^ *$n line $n of the listing\$" <<<"$text" || fail "line $n"; done
  grep -Fq "$plain" <<<"$text" || fail "no file name in the header"
}

check_header_footer() {
  local pdf=$work/out/hf.pdf count
  count=$(pages "$pdf")
  [[ $count -ge 2 ]] || fail "$count pages"
  local height line_pt
  height=$(page_height "$pdf")
  # 10 points at 600 units per inch: 83 units a line.
  line_pt=$(awk 'BEGIN { print 83 * 72 / 600 }')
  local first_header="" first_footer=""
  for page in $(seq 1 "$count"); do
    local head foot last
    head=$(word_box "$pdf" "$page" "HEAD-TEXT")
    foot=$(word_box "$pdf" "$page" "FOOT-TEXT")
    [[ -n $head && -n $foot ]] || fail "page $page lacks the header or the footer"
    # The header is the page's first line, the footer its last.
    local lines
    lines=$(page_text "$pdf" "$page" | grep -v '^ *$')
    [[ $(head -1 <<<"$lines") == *HEAD-TEXT* ]] || fail "page $page: header not first"
    [[ $(tail -1 <<<"$lines") == *FOOT-TEXT* ]] || fail "page $page: footer not last"
    read -r hx hy _ _ <<<"$head"
    read -r fx fy _ _ <<<"$foot"
    near "$hx" "$fx" || fail "page $page: header x $hx, footer x $fx"
    if [[ -z $first_header ]]; then first_header=$hy first_footer=$fy; fi
    near "$hy" "$first_header" || fail "page $page: header at $hy, page 1 at $first_header"
    near "$fy" "$first_footer" || fail "page $page: footer at $fy, page 1 at $first_footer"
  done
  # Where the footer goes: two line heights above the bottom margin of the printable area,
  # whose offset the header's x tells (margins 0, the header text drawn at the left edge, a
  # printable area as far from the top as from the left and the bottom).
  local origin
  origin=$(word_box "$pdf" 1 "HEAD-TEXT" | cut -d' ' -f1)
  # footer top - header top = printable height - 2 lines (margins 0).
  local expected
  expected=$(awk -v top="$first_header" -v o="$origin" -v h="$height" -v l="$line_pt" \
    'BEGIN { print top + (h - 2 * o) - 2 * l }')
  near "$first_footer" "$expected" 0.2 || fail "footer at $first_footer, expected $expected (origin $origin)"
}

check_ccb() {
  local pdf=$work/out/ccb.pdf
  [[ $(pages "$pdf") -eq 3 ]] || fail "$(pages "$pdf") pages, expected 3 (a first page of header alone)"
  grep -q 'REPORT' <<<"$(page_text "$pdf" 1)" && fail "page 1 holds body text"
  local p2 p3
  p2=$(page_text "$pdf" 2)
  p3=$(page_text "$pdf" 3)
  grep -Eq '^ *1 REPORT PAGE ONE$' <<<"$p2" || fail "page 2: $p2"
  grep -Eq '^ *6 REPORT PAGE TWO$' <<<"$p3" || fail "page 3: $p3"
  grep -Eq '^ *5 detail plus$' <<<"$p2" || fail "'+' line"
  grep -q '1REPORT\|0detail\|-detail\|+detail' <<<"$p2$p3" && fail "control bytes printed"
  # "0" adds one blank line, "-" two: the gaps are 2 and 3 line heights.
  local ya yb yc
  ya=$(word_box "$pdf" 2 "a" | cut -d' ' -f2)
  yb=$(word_box "$pdf" 2 "one" | cut -d' ' -f2)
  yc=$(word_box "$pdf" 2 "two" | cut -d' ' -f2)
  near "$(awk -v a="$ya" -v b="$yb" 'BEGIN { print b - a }')" "$(awk 'BEGIN { print 2 * 83 * 72 / 600 }')" ||
    fail "gap after '0': $ya $yb"
  near "$(awk -v a="$yb" -v b="$yc" 'BEGIN { print b - a }')" "$(awk 'BEGIN { print 3 * 83 * 72 / 600 }')" ||
    fail "gap after '-': $yb $yc"
}

check_no_numbers() {
  local pdf=$work/out/nonum.pdf text
  text=$(pdftotext -layout "$pdf" -)
  grep -Eq '^ *first +line$' <<<"$text" || fail "line 1: $(head -3 <<<"$text")"
  grep -Eq '^ *[0-9]+ line' <<<"$text" && fail "a line number printed"
  # Without numbers the ruler is not indented: its bar stands over the first character.
  local bar first
  bar=$(pdftotext -bbox -f 1 -l 1 "$pdf" - | grep -E '>\|[.]' | sed -nE '1s/.*xMin="([^"]*)".*/\1/p')
  first=$(word_box "$pdf" 1 "first" | cut -d' ' -f1)
  near "$bar" "$first" || fail "ruler bar at $bar, text at $first"
}

check_two_files() {
  local expected
  expected=$(printf '%s\n%s' "$work/folder/ORB.pdf" "$work/folder/ORB-2.pdf")
  [[ $out == "$expected" ]] || fail "stdout: $out"
  local first second
  first=$(pdftotext -layout "$work/folder/ORB.pdf" -)
  second=$(pdftotext -layout "$work/folder/ORB-2.pdf" -)
  grep -q 'first *line' <<<"$first" || fail "first PDF"
  grep -q 'the second file' <<<"$second" || fail "second PDF"
  grep -q 'first *line' <<<"$second" && fail "the second job holds the first file"
  no_job_files "$work/folder" || fail "job files left"
}

check_stdin() {
  local text
  text=$(pdftotext -layout "$work/out/stdin.pdf" -)
  grep -Eq '^ *1 the second file$' <<<"$text" || fail "stdin text: $text"
  grep -q '(standard input)' <<<"$text" || fail "header names no standard input: $text"
}

check_error() {  # $1: stderr pattern, $2: the PDF that must not exist
  grep -Eq "$1" <<<"$err" || fail "stderr: $err"
  [[ -z $out ]] || fail "stdout: $out"
  [[ ! -e $2 ]] || fail "$2 was written"
  no_job_files "$(dirname "$2")" || fail "job files left"
}

# ---- the table: name # expected status # check # arguments ----
cases=(
  "plain#0#check_plain#--output $work/out/plain.pdf $plain"
  "header and footer#0#check_header_footer#--output $work/out/hf.pdf --set ShowFName=0 --set ShowPageNum=0 --set ShowRuler=0 --set Header=HEAD-TEXT --set Footer=FOOT-TEXT $plain"
  "carriage control#0#check_ccb#--output $work/out/ccb.pdf --set UseCCB=1 --set ShowRuler=0 $report"
  "no line numbers#0#check_no_numbers#--output $work/out/nonum.pdf --set ShowLineNum=0 --set showfname=0 --set ShowPageNum=0 $plain"
  "two files#0#check_two_files#$plain $second"
  "unknown face#1#check_error 'orbprint: Error: No face \"No Such Face\": .*DejaVu Sans Mono' $work/out/face.pdf#--output $work/out/face.pdf --set FaceName=No\ Such\ Face $plain"
  "scalable size#1#check_error 'orbprint: Error: DejaVu Sans Mono has no size 3; it offers any whole size from 4 to 72' $work/out/size.pdf#--output $work/out/size.pdf --set FontSize=3 $plain"
  "raster size#1#check_error 'orbprint: Error: Courier has no size 11; it offers (12, 10|10, 12)' $work/folder/never.pdf#--printer Test\ Printer --set FaceName=courier --set FontSize=11 $plain"
  "unknown printer#1#check_error 'orbprint: Error: No printer \"Nowhere\" is installed; the printers are: PDF File, Test Printer' $work/folder/never.pdf#--printer Nowhere $plain"
  "empty file#1#check_error '^orbprint: Error: $work/empty.txt is empty: nothing to print$' $work/out/empty.pdf#--output $work/out/empty.pdf $work/empty.txt"
  "a FIFO as input#1#check_error '^orbprint: Alert: $work/fifo is not a regular file$' $work/out/fifo.pdf#--output $work/out/fifo.pdf $work/fifo"
  "missing driver#1#check_error '^orbprint: Error: The printer \"Gone Printer\" cannot print: its driver \"NOSUCH\" is missing$' $work/folder/never.pdf#--printer Gone\ Printer $plain"
  "missing file#1#check_error '^orbprint: Alert: Cannot open $work/missing.txt: No such file or directory$' $work/out/missing.pdf#--output $work/out/missing.pdf $work/missing.txt"
  "page too small#1#check_error '^orbprint: Alert: The page is too small for the margins and font$' $work/out/small.pdf#--output $work/out/small.pdf --set MarginT=500 --set MarginB=560 $plain"
  "unknown option#2#check_error \"^orbprint: unknown option '--colour'\" $work/out/usage.pdf#--colour $plain"
  "unknown setting#2#check_error \"^orbprint: unknown setting 'Colour'\" $work/out/usage.pdf#--set Colour=1 $plain"
  "not a number#2#check_error 'orbprint: MarginL takes a whole number' $work/out/usage.pdf#--set MarginL=1in $plain"
  "no file#2#check_error '^orbprint: no FILE to print' $work/out/usage.pdf#"
)
for row in "${cases[@]}"; do
  IFS='#' read -r case_name expected check args <<<"$row"
  eval "argv=($args)"
  run "${argv[@]}"
  [[ $status -eq $expected ]] || fail "exit $status, expected $expected; stderr: $err"
  eval "$check"
  echo "ok: $case_name"
done

# Standard input, read as a file and named so in the header.
case_name="stdin"
set +e
"$orbprint" --output "$work/out/stdin.pdf" - <"$second" >"$work/stdout" 2>"$work/stderr"
status=$?
set -e
[[ $status -eq 0 ]] || fail "exit $status: $(cat "$work/stderr")"
check_stdin
echo "ok: $case_name"

# An existing output survives a job that fails and is replaced by one that succeeds.
case_name="replace only on success"
echo "old" >"$work/out/keep.pdf"
run --output "$work/out/keep.pdf" --set MarginT=500 --set MarginB=560 "$plain"
[[ $status -eq 1 && $(cat "$work/out/keep.pdf") == old ]] || fail "the old file was touched (exit $status)"
run --output "$work/out/keep.pdf" "$second"
[[ $status -eq 0 ]] || fail "exit $status: $err"
grep -q 'the second file' <<<"$(pdftotext "$work/out/keep.pdf" -)" || fail "not replaced"
no_job_files "$work/out" || fail "job files left"
echo "ok: $case_name"

# A folder the job may not write to: no file, no temporary, exit 1.
case_name="read-only folder"
as_user=()
reach=$work
if [[ $(id -u) -eq 0 ]]; then
  # Root writes anywhere; the run goes as an ordinary user, as it would for a person. That
  # user may not reach the checkout (a clone in a 0700 home), so what the run needs is copied
  # to a folder of its own under /tmp.
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  reach=$(mktemp -d /tmp/orbprint-reach.XXXXXX)
  trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work" "$reach"' EXIT
  cp "$orbprint" "$src/tests/lsan.supp" "$plain" "$reach/"
  cp -r "$ORB_WINDIR" "$reach/windir"
  chmod -R a+rX "$reach"
  "${as_user[@]}" test -x "$reach/orbprint" || fail "uid 65534 cannot reach $reach"
fi
mkdir -p "$reach/locked"
chmod 555 "$reach/locked"
copied() { [[ $reach == "$work" ]] && echo "$2" || echo "$reach/$1"; }
set +e
"${as_user[@]}" env HOME="$reach" ORB_WINDIR="$(copied windir "$ORB_WINDIR")" \
  LSAN_OPTIONS="suppressions=$(copied lsan.supp "$src/tests/lsan.supp")" \
  "$(copied orbprint "$orbprint")" --output "$reach/locked/x.pdf" "$(copied plain.txt "$plain")" \
  >"$work/stdout" 2>"$work/stderr"
status=$?
set -e
out=$(cat "$work/stdout") err=$(cat "$work/stderr")
[[ $status -eq 1 ]] || fail "exit $status: $err"
check_error '^orbprint: Error: Printer Initialization Failed$' "$reach/locked/x.pdf"
# The driver's reason follows on the next line.
[[ $err == *$'Printer Initialization Failed\n'"$reach/locked: Permission denied"* ]] || fail "no reason: $err"
[[ -z $(ls -A "$reach/locked") ]] || fail "left in the folder: $(ls -A "$reach/locked")"
echo "ok: $case_name"

# Ctrl-C in the middle of a job cancels it: no PDF, no temporary, exit 130, one line.
case_name="interrupted"
big=$work/big.txt
for _ in $(seq 100); do cat "$plain"; done >"$big"
mkdir -p "$work/cancel"
"$orbprint" --output "$work/cancel/big.pdf" "$big" >"$work/stdout" 2>"$work/stderr" &
pid=$!
for _ in $(seq 300); do
  [[ -n $(find "$work/cancel" -name '.orb-job-*') ]] && break
  sleep 0.05
done
[[ -n $(find "$work/cancel" -name '.orb-job-*') ]] || { kill "$pid"; fail "the job never started"; }
kill -INT "$pid"
set +e
wait "$pid"
status=$?
set -e
[[ $status -eq 130 ]] || fail "exit $status after Ctrl-C: $(cat "$work/stderr")"
[[ $(cat "$work/stderr") == "orbprint: cancelled" ]] || fail "stderr: $(cat "$work/stderr")"
[[ -z $(ls -A "$work/cancel") ]] || fail "left behind: $(ls -A "$work/cancel")"
[[ ! -s $work/stdout ]] || fail "stdout: $(cat "$work/stdout")"
echo "ok: $case_name"

# The first line lands at the margins converted to device units, 600 per inch, for two
# settings; the printable area's offset is where it lands with margins 0.
case_name="margins"
first_line() {  # MarginL MarginT -> xMin yMin of the first line's text
  run --output "$work/out/m.pdf" --set ShowRuler=0 --set ShowFName=0 --set ShowPageNum=0 --set ShowLineNum=0 \
    --set "MarginL=$1" --set "MarginT=$2" "$plain"
  [[ $status -eq 0 ]] || fail "exit $status: $err"
  word_box "$work/out/m.pdf" 1 first | cut -d' ' -f1,2
}
read -r x0 y0 <<<"$(first_line 0 0)"
for margins in "50 100" "125 75"; do
  read -r left top <<<"$margins"
  read -r x y <<<"$(first_line "$left" "$top")"
  # round(margin x 600 / 100) units, 72 / 600 points each.
  want_x=$(awk -v o="$x0" -v m="$left" 'BEGIN { printf "%.3f", o + int(m * 6 + 0.5) * 72 / 600 }')
  want_y=$(awk -v o="$y0" -v m="$top" 'BEGIN { printf "%.3f", o + int(m * 6 + 0.5) * 72 / 600 }')
  near "$x" "$want_x" || fail "MarginL=$left: x $x, expected $want_x"
  near "$y" "$want_y" || fail "MarginT=$top: y $y, expected $want_y"
done
echo "ok: $case_name"

# Neither profile was written, and a first run creates none.
case_name="profiles untouched"
[[ $(md5sum "$ORB_WINDIR/WIN.INI" "$ORB_WINDIR/ORB.INI") == "$sums_before" ]] || fail "a profile changed"
fresh=$work/fresh
mkdir -p "$fresh"
ORB_WINDIR=$fresh HOME=$work "$orbprint" --output "$work/out/fresh.pdf" --set "FaceName=DejaVu Sans Mono" \
  "$second" >/dev/null
[[ -s $work/out/fresh.pdf ]] || fail "no PDF from a fresh settings folder"
[[ -z $(ls -A "$fresh") ]] || fail "written into a fresh settings folder: $(ls -A "$fresh")"
echo "ok: $case_name"
echo "all orbprint cases passed"
