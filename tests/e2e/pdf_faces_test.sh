#!/usr/bin/env bash
# A listing printed to PDF in a face of each format the system may hold it in: TrueType,
# OpenType with PostScript outlines, and Type 1 alone (a fontconfig made for the run offers
# nothing else). Each PDF must read back line for line, hold its font embedded, show ink when
# rendered, draw no complaint from the reader and keep the rules of page content, with more
# distinct characters than one font of one-byte codes holds.
# Usage: pdf_faces_test.sh <orb binary> <source dir>
set -euo pipefail

orb=$1 src=$2
# shellcheck source=lib/batch_run.sh
source "$(dirname "$0")/lib/batch_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR" "$work/out" "$work/type1" "$work/cache"
use_pdf_printer Letter "$work/out"
cat >"$ORB_WINDIR/ORB.INI" <<EOF
[ORB]
FontSize=10
ShowLineNum=0
ShowDTStamp=0
EOF

fail() { echo "FAIL ${case_name:-}: $*"; exit 1; }

# Lines of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic: over 300 distinct characters.
listing=$work/faces.txt
python3 - "$listing" <<'EOF'
import sys
chars = [chr(c) for c in range(0x21, 0x7F)] + [chr(c) for c in range(0xC0, 0x100)]
chars += [chr(c) for c in range(0x100, 0x180)] + [chr(c) for c in range(0x391, 0x3AA) if c != 0x3A2]
chars += [chr(c) for c in range(0x410, 0x450)]
with open(sys.argv[1], "w", encoding="utf-8") as out:
    for start in range(0, len(chars), 40):
        out.write("".join(chars[start:start + 40]) + "\n")
EOF
(($(python3 -c 'import sys; print(len(set(open(sys.argv[1], encoding="utf-8").read()) - {"\n"}))' "$listing") > 256)) ||
  fail "the listing has too few distinct characters"

# A fontconfig that knows the Type 1 copy of one face and a face for what it lacks.
type1=/usr/share/fonts/type1/urw-base35/NimbusMonoPS-Regular.t1
[[ -f $type1 ]] || fail "no $type1 (package fonts-urw-base35)"
ln -s "$type1" "$work/type1/"
ln -s /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/type1/"
cat >"$work/type1.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$work/type1</dir>
  <cachedir>$work/cache</cachedir>
</fontconfig>
EOF

# face | fontconfig file ("" for the system's) | font type pdffonts names for the face
cases=(
  "DejaVu Sans Mono||CID TrueType"
  "Nimbus Mono PS||CID Type 0C"
  "Nimbus Mono PS|$work/type1.conf|Type 3"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r face config type <<<"$entry"
  case_name="$face${config:+ (Type 1 only)}"
  pdf=$work/out/faces.pdf
  rm -f "$pdf"
  set +e
  env ${config:+FONTCONFIG_FILE="$config"} "$orbprint" --set "FaceName=$face" --output "$pdf" "$listing" \
    >"$work/stdout" 2>"$work/stderr"
  status=$?
  set -e
  [[ $status -eq 0 ]] || fail "exit $status: $(cat "$work/stderr")"
  fonts=$(pdffonts "$pdf" 2>"$work/reader")
  # The face's own font, embedded (an outline font carries no face name).
  named=$fonts
  [[ $type == "Type 3" ]] || named=$(grep -F "$(tr -d ' ' <<<"$face")" <<<"$fonts")
  grep -qF "$type" <<<"$named" || fail "no $type font: $fonts"
  awk 'NR > 2 && $0 !~ / yes +(yes|no) +yes +[0-9]+ +0$/ { bad = 1 } END { exit bad }' <<<"$fonts" ||
    fail "a font not embedded or without its characters: $fonts"
  text=$(pdftotext -layout "$pdf" - 2>>"$work/reader")
  while IFS= read -r line; do
    grep -qF -- "$line" <<<"$text" || fail "line not read back: $line"$'\n'"$text"
  done <"$listing"
  pdftoppm -gray -r 72 -f 1 -l 1 "$pdf" "$work/page" 2>>"$work/reader"
  dark=$(python3 - "$work/page-1.pgm" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
header = data.split(b"\n", 3)
pixels = header[3]
print(sum(1 for p in pixels if p < 160))
EOF
  )
  ((dark > 2000)) || fail "only $dark dark pixels: the glyphs show no ink"
  [[ ! -s $work/reader ]] || fail "the reader complained: $(cat "$work/reader")"
  # Stricter readers refuse what poppler forgives: paths inside text objects, unbalanced saves.
  python3 "$(dirname "$0")/lib/pdf_content_check.py" "$pdf" >"$work/content" || fail "page content: $(cat "$work/content")"
  echo "ok $case_name ($type, $dark dark pixels)"
done
