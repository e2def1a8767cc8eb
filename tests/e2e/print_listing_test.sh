#!/usr/bin/env bash
# Prints a file the way a user does: under Xvfb, keys open the file through File, Open...,
# File, Print... and the Print Control box's OK send it to the PDF printer; the PDF is read
# back and must hold every line with its number under the page header.
# Usage: print_listing_test.sh <orb binary> <source dir>
set -euo pipefail

if [[ ${1:-} == --drive ]]; then
  # Runs inside the X server: $2 the program, $3 the file to print, $4 the PDF expected.
  orb=$2 file=$3 pdf=$4
  find_window() {  # visible window titled exactly $1, waited for up to ${2:-100} tenths
    local id
    for _ in $(seq "${2:-100}"); do
      id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
      if [[ -n $id ]]; then echo "$id"; return 0; fi
      sleep 0.1
    done
    echo "no window \"$1\"" >&2
    return 1
  }
  choose() {  # menu keys $2 in window $1 until window $3 shows; a key lost while the
              # program was busy is pressed again
    for _ in 1 2 3; do
      xdotool windowfocus --sync "$1"
      xdotool key --delay 300 $2
      if find_window "$3" 30 2>/dev/null; then return 0; fi
      xdotool key Escape
    done
    echo "no window \"$3\" after $2" >&2
    return 1
  }
  window_gone() {
    for _ in $(seq 100); do
      xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
      sleep 0.1
    done
    echo "window \"$1\" stayed" >&2
    return 1
  }
  env -u QT_QPA_PLATFORM "$orb" & pid=$!
  trap 'kill $pid 2>/dev/null || true' EXIT
  main=$(find_window ORB)
  # No window manager: the focus is given, not taken.
  open=$(choose "$main" "alt+f o" "File Open")
  xdotool windowfocus --sync "$open"
  xdotool type --delay 10 "$file"
  xdotool key Return
  window_gone "File Open"

  control=$(choose "$main" "alt+f p" "Print Control")
  xdotool windowfocus --sync "$control"
  # OK is the box's first tab stop and has the focus; it is no default button, so Space.
  xdotool key space
  window_gone "Print Control"
  for _ in $(seq 100); do [[ -s $pdf ]] && break; sleep 0.1; done
  [[ -s $pdf ]] || { echo "no PDF at $pdf"; exit 1; }

  for _ in 1 2 3; do
    xdotool windowfocus --sync "$main" 2>/dev/null || break
    xdotool key --delay 300 alt+f e
    for _ in $(seq 30); do kill -0 $pid 2>/dev/null || break 2; sleep 0.1; done
  done
  status=0
  wait $pid || status=$?
  trap - EXIT
  [[ $status -eq 0 ]] || { echo "the program ended with $status"; exit 1; }
  exit 0
fi

orb=$1
# The sanitizer build checks for leaks at exit; system libraries' caches are not ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$2/tests/lsan.supp}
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

timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --drive "$orb" "$file" "$pdf"

fail() { echo "$*"; exit 1; }
pdfinfo "$pdf" | grep -q '^Title: *ORB$' || fail "the job is not titled ORB"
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
