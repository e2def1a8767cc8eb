#!/usr/bin/env bash
# Every character of a listing lands between the margins: a line three times the page's width
# wraps under its text column (WrapLines=1, every character read back in order) or is cut at
# the right margin and counted (WrapLines=0); no glyph stands beyond the right margin; a form
# feed starts a new page. Read back with poppler and MuPDF. The PDF is titled by the file's name.
# Usage: pdf_margins_test.sh <orb binary> <source dir>
set -euo pipefail

orb=$1 src=$2
# shellcheck source=lib/batch_run.sh
source "$(dirname "$0")/lib/batch_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR" "$work/out"
use_pdf_printer Letter "$work/out"
cat >"$ORB_WINDIR/ORB.INI" <<EOF
[ORB]
FaceName=DejaVu Sans Mono
FontSize=10
ShowRuler=0
ShowFName=0
ShowDTStamp=0
ShowPageNum=0
ShowLineNum=1
MarginR=100
EOF

fail() { echo "FAIL ${case_name:-}: $*"; exit 1; }

listing=$work/wide.txt
python3 - "$listing" <<'EOF'
import sys
wide = "".join(f"{n:03d}" for n in range(1, 101))  # 300 characters, each position unique
with open(sys.argv[1], "w") as out:
    out.write("short line\n")
    out.write(wide + "\n")
    out.write("before the feed\fafter the feed\n")
    out.write("last line\n")
EOF

# Letter is 612 points across; the printable area ends a quarter inch before the edge and the
# right margin of one inch before that.
limit=$((612 - 18 - 72))

check_readers() {
  local pdf=$1
  # Every glyph box (pdftotext -bbox gives word boxes) ends before the right margin.
  pdftotext -bbox "$pdf" "$work/bbox.html" 2>"$work/reader"
  python3 - "$work/bbox.html" "$limit" <<'EOF' || fail "text beyond the right margin"
import re, sys
limit = float(sys.argv[2])
over = [m.group(2) for m in re.finditer(r'xMax="([0-9.]+)"[^>]*>([^<]*)<', open(sys.argv[1]).read())
        if float(re.search(r'xMax="([0-9.]+)"', m.group(0)).group(1)) > limit + 0.5]
if over:
    print("beyond", limit, ":", over)
    sys.exit(1)
EOF
  [[ ! -s $work/reader ]] || fail "poppler complained: $(cat "$work/reader")"
}

# The text each reader gives, without the line numbers, spaces and line ends.
squeezed_text() {
  sed -E 's/^ *[0-9]+ //' | tr -d ' \n\f'
}

for wrap in 1 0; do
  case_name="WrapLines=$wrap"
  pdf=$work/out/wide-$wrap.pdf
  set +e
  "$orbprint" --set "WrapLines=$wrap" --output "$pdf" "$listing" >"$work/stdout" 2>"$work/stderr"
  status=$?
  set -e
  [[ $status -eq 0 ]] || fail "exit $status: $(cat "$work/stderr")"
  check_readers "$pdf"
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
  [[ $pages == 2 ]] || fail "the form feed gave $pages pages, not 2"
  # The text after the feed is on page 2, the text before it on page 1.
  pdftotext -f 2 -l 2 "$pdf" - | grep -q "after the feed" || fail "the feed's rest is not on page 2"
  pdftotext -f 1 -l 1 "$pdf" - | grep -q "before the feed" || fail "the feed's start is not on page 1"
  expected=$(tr -d ' \n\f' <"$listing")
  for reader in poppler mupdf; do
    if [[ $reader == poppler ]]; then
      got=$(pdftotext -raw "$pdf" - 2>>"$work/reader" | squeezed_text)
    else
      # Debian's MuPDF is built without colour management and says so on every run.
      got=$(mutool draw -q -F txt -o - "$pdf" 2> >(grep -v "ICC support is not available" >>"$work/reader") |
        squeezed_text)
    fi
    if [[ $wrap == 1 ]]; then
      [[ $got == "$expected" ]] || fail "$reader read back"$'\n'"$got"$'\n'"instead of"$'\n'"$expected"
      [[ ! -s $work/stderr ]] || fail "a wrapped job said: $(cat "$work/stderr")"
    else
      # The cut keeps the line's beginning in order and drops its end, nothing else.
      [[ $got == shortline001002003* ]] || fail "$reader lost the start: $got"
      [[ $got == *beforethefeedafterthefeedlastline ]] || fail "$reader lost a later line: $got"
      ((${#got} < ${#expected} - 100)) || fail "$reader: the long line was not cut"
      grep -qx "orbprint: Alert: 1 line was cut at the right margin." "$work/stderr" ||
        fail "the cut was not told: $(cat "$work/stderr")"
    fi
  done
  [[ ! -s $work/reader ]] || fail "a reader complained: $(cat "$work/reader")"
  title=$(pdfinfo "$pdf" | sed -n 's/^Title: *//p')
  [[ $title == wide.txt ]] || fail "the title is '$title', not the file's name"
  echo "ok $case_name"
done

# A listing from standard input is titled so.
case_name="standard input"
printf 'from a pipe\n' | "$orbprint" --output "$work/out/stdin.pdf" - >/dev/null 2>"$work/stderr" ||
  fail "exit $?: $(cat "$work/stderr")"
title=$(pdfinfo "$work/out/stdin.pdf" | sed -n 's/^Title: *//p')
[[ $title == "(standard input)" ]] || fail "the title is '$title'"
echo "ok $case_name"
