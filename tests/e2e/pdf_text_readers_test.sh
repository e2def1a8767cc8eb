#!/usr/bin/env bash
# A listing of many scripts printed to PDF in each kind of face, read back by three
# independent readers (poppler, MuPDF, Ghostscript) and checked by qpdf: every row must read
# back as its characters, no reader may complain, and characters no face has must show
# ink (the missing-glyph box) where they stand. Fontconfig files made for the run give a
# Type 1 face alone, and a system without a face for the CJK row.
# Usage: pdf_text_readers_test.sh <orb binary> <source dir>
set -euo pipefail

orb=$1 src=$2
# shellcheck source=lib/batch_run.sh
source "$(dirname "$0")/lib/batch_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR" "$work/out" "$work/type1" "$work/nocjk" "$work/cache"
use_pdf_printer A4 "$work/out"
cat >"$ORB_WINDIR/ORB.INI" <<EOF
[ORB]
FontSize=10
ShowLineNum=0
ShowDTStamp=0
ShowFName=0
ShowPageNum=0
ShowRuler=0
EOF

fail() { echo "FAIL ${case_name:-}: $*"; exit 1; }

# name, text, readers that read the row otherwise. Ghostscript 10.0 has no bidi (it gives
# right-to-left rows in visual order) and misreads a code standing for characters beyond
# one UTF-16 unit (a letter and its accent drawn as one glyph, characters past U+FFFF).
rows=$work/rows.tsv
python3 - "$rows" "$work/listing.txt" <<'EOF'
import sys
rows = [
    ("ascii", "int main(void) {\treturn 0; }", ""),
    ("latin", "Gr\u00fc\u00dfe se\u00f1or na\u00efve \u0100\u0101\u0102\u0103\u0104\u0105 \u0141\u0142 \u0150\u0151 \u017d\u017e", ""),
    ("greek", "\u0391\u03bb\u03c6\u03ac\u03b2\u03b7\u03c4\u03bf \u03b1\u03b2\u03b3\u03b4 \u03a9\u03a8\u03a7", ""),
    ("cyrillic", "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u044d\u0442\u0438\u0445", ""),
    ("cjk", "\u4e2d\u6587\u5b57\u7b26 \u65e5\u672c\u8a9e \ud55c\uad6d\uc5b4", ""),
    ("hebrew", "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", "gs:visual"),
    ("arabic", "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", "gs:visual"),
    ("combining", "e\u0301 a\u0308 n\u0303 o\u0302", "gs:skip"),
    ("emoji", "smile \U0001F600 ok \U0001F980 end", "gs:skip"),
    ("missing", "\u0378\u0379\u0380\u0381", ""),
]
with open(sys.argv[1], "w", encoding="utf-8") as table, open(sys.argv[2], "w", encoding="utf-8") as listing:
    for name, text, rule in rows:
        # The listing's tab stops are 8 columns apart, as the expanded text has them.
        table.write("%s\t%s\t%s\n" % (name, text.expandtabs(8), rule))
        listing.write(text + "\n")
EOF

conf() {  # folder -> a fontconfig file offering only the faces linked into it
  cat <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$1</dir>
  <cachedir>$work/cache</cachedir>
</fontconfig>
EOF
}
type1=/usr/share/fonts/type1/urw-base35/NimbusMonoPS-Regular.t1
[[ -f $type1 ]] || fail "no $type1 (package fonts-urw-base35)"
ln -s "$type1" "$work/type1/"
for face in DejaVuSansMono.ttf DejaVuSans.ttf; do
  ln -s "/usr/share/fonts/truetype/dejavu/$face" "$work/type1/"
  ln -s "/usr/share/fonts/truetype/dejavu/$face" "$work/nocjk/"
done
conf "$work/type1" >"$work/type1.conf"
conf "$work/nocjk" >"$work/nocjk.conf"
fc-list :charset=4e2d | grep -q . || fail "no face for the CJK row (package fonts-noto-cjk)"

# face | fontconfig file ("" for the system's) | rows drawn as missing-glyph boxes
cases=(
  "DejaVu Sans Mono||missing"
  "Liberation Mono||missing"
  "Nimbus Mono PS||missing"
  "Nimbus Mono PS|$work/type1.conf|missing cjk"
  "DejaVu Sans Mono|$work/nocjk.conf|missing cjk"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r face config boxed <<<"$entry"
  case_name="$face${config:+ ($(basename "$config" .conf))}"
  pdf=$work/out/readers.pdf
  rm -f "$pdf"
  set +e
  env ${config:+FONTCONFIG_FILE="$config"} "$orbprint" --set "FaceName=$face" --output "$pdf" "$work/listing.txt" \
    >"$work/stdout" 2>"$work/stderr"
  status=$?
  set -e
  [[ $status -eq 0 ]] || fail "exit $status: $(cat "$work/stderr")"
  python3 "$(dirname "$0")/lib/pdf_text_check.py" "$pdf" "$rows" >"$work/faults" || fail "$(cat "$work/faults")"
  # Ink where each boxed row stands: the box of every character no face has.
  pdftoppm -gray -r 150 -f 1 -l 1 "$pdf" "$work/page"
  pdftotext -bbox "$pdf" "$work/boxes.html"
  for row in $boxed; do
    python3 - "$work/page-1.pgm" "$work/boxes.html" "$rows" "$row" <<'EOF' || fail "no ink in row $row"
import re, sys, html
pgm, boxes, rows, row = sys.argv[1:]
text = next(l.split("\t")[1] for l in open(rows, encoding="utf-8") if l.split("\t")[0] == row)
data = open(pgm, "rb").read()
magic, width, height, maximum, pixels = data.split(maxsplit=4)
width, height = int(width), int(height)
words = [w for w in text.split() if w]
found = 0
for m in re.finditer(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<', open(boxes, encoding="utf-8").read()):
    if html.unescape(m.group(5)) not in words:
        continue
    x0, y0, x1, y1 = (float(v) * 150 / 72 for v in m.groups()[:4])
    dark = sum(1 for y in range(int(y0), int(y1) + 1) for x in range(int(x0), int(x1) + 1)
               if 0 <= x < width and 0 <= y < height and pixels[y * width + x] < 128)
    # Each box is an outline of a few pixels' stroke around its cell: well over 10 each.
    if dark < 10 * len(html.unescape(m.group(5))):
        print("row %s word %s: %d dark pixels" % (row, m.group(5), dark))
        sys.exit(1)
    found += 1
sys.exit(0 if found == len(words) else 1)
EOF
  done
  echo "ok $case_name"
done
