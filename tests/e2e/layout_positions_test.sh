#!/usr/bin/env bash
# Where text stands on the page, for a table of faces and sizes: the lines a page holds and
# the box of each page's first and last word, read back with poppler, must stay as recorded in
# data/layout_positions.txt (made by an earlier build). A change to how printer fonts are
# measured must not move a single line.
# Usage: layout_positions_test.sh <orb binary> <source dir> [--record]
set -euo pipefail

orb=$1 src=$2 record=${3:-}
# shellcheck source=lib/batch_run.sh
source "$(dirname "$0")/lib/batch_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR" "$work/out"
use_pdf_printer Letter "$work/out"
cat >"$ORB_WINDIR/ORB.INI" <<EOF2
[ORB]
ShowRuler=1
ShowFName=1
ShowDTStamp=0
ShowPageNum=1
ShowLineNum=1
MarginL=50
MarginT=40
MarginB=30
EOF2

listing=$work/positions.txt
for n in $(seq 1 150); do
  printf 'w%03d\tint value_%d = %d;\n' "$n" "$n" $((n * 7)) >>"$listing"
done

golden=$src/tests/e2e/data/layout_positions.txt
got=$work/positions.out
: >"$got"
for face in "DejaVu Sans Mono" "Liberation Mono" "Nimbus Mono PS" "DejaVu Sans" "Liberation Serif"; do
  for size in 8 10 12; do
    pdf=$work/out/p.pdf
    rm -f "$pdf"
    "$orbprint" --set "FaceName=$face" --set "FontSize=$size" --output "$pdf" "$listing" >/dev/null 2>"$work/stderr" ||
      { echo "FAIL $face $size: $(cat "$work/stderr")"; exit 1; }
    pdftotext -bbox "$pdf" "$work/bbox.html"
    python3 - "$work/bbox.html" "$face $size" >>"$got" <<'EOF2'
import re, sys
pages = re.findall(r"<page[^>]*>(.*?)</page>", open(sys.argv[1]).read(), re.S)
out = [f"{sys.argv[2]}: {len(pages)} pages"]
for number, page in enumerate(pages, 1):
    words = re.findall(r'xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)<', page)
    lines = []  # each listing line's words, from its "wNNN" on
    for word in words:
        if re.fullmatch(r"w[0-9]{3}", word[4]):
            lines.append([word])
        elif lines and word[1] == lines[-1][0][1]:  # the same baseline
            lines[-1].append(word)
    first, last = lines[0], lines[-1]
    out.append(f"  page {number}: {len(lines)} lines; {' '.join(first[0])}; {' '.join(first[-1])}; "
               f"{' '.join(last[0])}")
print("\n".join(out))
EOF2
  done
done
if [[ $record == --record ]]; then
  cp "$got" "$golden"
  echo "recorded $golden"
  exit 0
fi
# Line counts exactly; positions to a hundredth of a point (placing shaped glyphs where Qt
# put them moves proportional text by thousandths).
python3 - "$golden" "$got" <<'EOF2' || { diff -u "$golden" "$got"; echo "FAIL: text moved"; exit 1; }
import re, sys
want, got = (open(name).read().splitlines() for name in sys.argv[1:])
number = re.compile(r"[0-9]+\.[0-9]+")
def shape(line):
    return number.sub("#", line)
ok = len(want) == len(got) and all(
    shape(a) == shape(b) and all(abs(float(x) - float(y)) <= 0.01 for x, y in zip(number.findall(a), number.findall(b)))
    for a, b in zip(want, got))
sys.exit(0 if ok else 1)
EOF2
echo "ok $(grep -c pages "$got") faces and sizes stand where they stood"
