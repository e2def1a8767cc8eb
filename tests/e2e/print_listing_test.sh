#!/usr/bin/env bash
# Prints a file the way a user does (lib/print_with_keys.sh): keys open the file through
# File, Open..., File, Print... and the Print Control box's OK send it to the PDF printer; the
# PDF is read back and must hold every line with its number under the page header.
# Usage: print_listing_test.sh <orb binary> <source dir>
set -euo pipefail

orb=$1 src=$2
# The sanitizer build checks for leaks at exit; system libraries' caches are not ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR"
pdf=$work/out/listing.pdf
mkdir -p "$work/out"
cat >"$ORB_WINDIR/WIN.INI" <<EOF
[windows]
device=PDF File,PDF,$pdf
SyncPrinters=0
[devices]
PDF File=PDF,$pdf
EOF
cat >"$ORB_WINDIR/ORB.INI" <<EOF
[ORB]
FaceName=DejaVu Sans Mono
FontSize=10
TabSize=4
EOF
file=$work/report.txt
{
  printf 'alpha\tbeta\n'
  for n in $(seq 2 200); do printf 'line %d of the report\n' "$n"; done
} >"$file"

bash "$src/tests/e2e/lib/print_with_keys.sh" "$orb" "$file"

fail() { echo "$*"; exit 1; }
[[ -s $pdf ]] || fail "no PDF at $pdf"
pdfinfo "$pdf" | grep -q '^Title: *report.txt$' || fail "the document is not titled by its file's name"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
[[ $pages -ge 2 ]] || fail "200 lines in $pages page(s)"

text=$(pdftotext -layout "$pdf" -)
# Every line once, with its number in front and the tab expanded.
grep -Eq '^ *1 alpha +beta$' <<<"$text" || fail "line 1 missing: $(head -5 <<<"$text")"
for n in $(seq 2 200); do
  count=$(grep -Ec "^ *$n line $n of the report\$" <<<"$text" || true)
  [[ $count -eq 1 ]] || fail "line $n printed $count times"
done

# Each page opens with the information line and the ruler; page numbers count up.
for page in $(seq 1 "$pages"); do
  head=$(pdftotext -layout -f "$page" -l "$page" "$pdf" - | grep -v '^ *$' | head -2)
  grep -Eq "^ *$file +[0-9]{2}:[0-9]{2}:[0-9]{2}[ap]m +[0-9]{2}/[0-9]{2}/[0-9]{4} +page: +$page\$" <<<"$head" ||
    fail "page $page header: $head"
  grep -Eq '^ *\|\.\.\.\+\.\.\.\.1\.\.\.\.\+\.\.\.\.2' <<<"$head" || fail "page $page ruler: $head"
done
echo "printed $pages pages"
