#!/usr/bin/env bash
# bench/run_printers_bench.sh [build dir] [runs]: how long orbprint takes to start and print a
# short file when WIN.INI lists 100, 1,000 and 10,000 printers (the CUPS sync on, no server to
# answer), built without sanitizers. The best of the runs for each count.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-3}
"$root/scripts/build" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_SANITIZE=OFF -DORB_TESTS=ON >/dev/null
cmake --build "$build" --target orbprint >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ORB_WINDIR=$work/windir CUPS_SERVER=$work/no-cups.sock
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$ORB_WINDIR"
printf '[ORB]\nFaceName=DejaVu Sans Mono\nFontSize=10\n' >"$ORB_WINDIR/ORB.INI"
seq 40 >"$work/short.txt"
printf '%-10s %s\n' printers seconds
for count in 100 1000 10000; do
  {
    printf '[windows]\ndevice=Printer 1,PDF,PDF:\n[devices]\n'
    for n in $(seq "$count"); do printf 'Printer %d=PDF,PDF:\n' "$n"; done
  } >"$ORB_WINDIR/WIN.INI"
  best=''
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$build/orbprint" --printer "Printer $count" --output "$work/out.pdf" "$work/short.txt" >/dev/null
    took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }')
    if [[ -z $best ]] || awk -v a="$took" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$took; fi
  done
  printf '%-10s %s\n' "$count" "$best"
done
