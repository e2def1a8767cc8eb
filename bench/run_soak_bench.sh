#!/usr/bin/env bash
# bench/run_soak_bench.sh [build dir] [jobs]: one orbprint process prints jobs (default 300)
# in a row through the PDF printer. Its resident memory is read at job 10 and after the last
# job (growth must stay under 5 MB), every PDF is read back whole, and the time per job is
# given. Built without sanitizers, as users run it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
jobs=${2:-300}
"$root/scripts/build" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_SANITIZE=OFF -DORB_TESTS=ON >/dev/null
cmake --build "$build" --target orbprint >/dev/null
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

work=$(mktemp -d)
pid=''
cleanup() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
  exec 3>&- 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR" "$work/out" "$work/in"
printf '[windows]\ndevice=PDF File,PDF,PDF:\nSyncPrinters=0\n[devices]\nPDF File=PDF,PDF:\n[PDF File,PDF:]\nOutputFolder=%s\n' \
  "$work/out" >"$ORB_WINDIR/WIN.INI"
printf '[ORB]\nFaceName=DejaVu Sans Mono\nFontSize=10\nTabSize=4\n' >"$ORB_WINDIR/ORB.INI"

# Files of different lengths (1 to 6 pages), each ending in a line that names it.
files=()
for n in $(seq "$jobs"); do
  file=$work/in/listing-$n.txt
  lines=$((20 + (n * 37) % 300))
  awk -v n="$n" -v lines="$lines" 'BEGIN { for (i = 1; i < lines; i++) printf "job %d line %d\tof the soak listing\n", n, i
                                           printf "last line of job %d\n", n }' >"$file"
  files+=("$file")
done

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# One more job reads standard input, which stays silent until the memory has been read: the
# process is still there, and idle, when the last real job has ended.
mkfifo "$work/hold"
start=$(date +%s.%N)
"$build/orbprint" "${files[@]}" - <"$work/hold" >"$work/written" 2>"$work/errors" &
pid=$!
exec 3>"$work/hold"
rss10='' done_at=''
for _ in $(seq 60000); do
  count=$(wc -l <"$work/written")
  if [[ -z $rss10 && $count -ge 10 ]]; then rss10=$(rss_kb "$pid"); fi
  if ((count >= jobs)); then done_at=$(date +%s.%N); break; fi
  kill -0 "$pid" 2>/dev/null || { echo "orbprint ended early: $(cat "$work/errors")"; exit 1; }
  sleep 0.01
done
[[ -n $done_at ]] || { echo "the jobs did not finish"; exit 1; }
rss_last=$(rss_kb "$pid")
echo "one more line" >&3
exec 3>&-
status=0
wait "$pid" || status=$?
pid=''
[[ $status -eq 0 ]] || { echo "orbprint ended with $status: $(cat "$work/errors")"; exit 1; }

# Every job's PDF whole: its last line is there, and the file is a PDF pdfinfo reads.
broken=0
mapfile -t written <"$work/written"
for n in $(seq "$jobs"); do
  pdf=${written[$((n - 1))]}
  # Read whole before it is searched: grep -q leaving early would break pdftotext's pipe.
  text=$(pdftotext "$pdf" - 2>/dev/null || true)
  if ! pdfinfo "$pdf" >/dev/null 2>&1 || ! grep -q "last line of job $n\$" <<<"$text"; then
    echo "job $n: $pdf is not whole"
    broken=$((broken + 1))
  fi
done

elapsed=$(awk -v a="$start" -v b="$done_at" 'BEGIN { printf "%.2f", b - a }')
growth=$((rss_last - rss10))
printf 'jobs %d   RSS at job 10: %d KB   after job %d: %d KB   growth %d KB   %.1f ms per job   broken %d\n' \
  "$jobs" "$rss10" "$jobs" "$rss_last" "$growth" "$(awk -v e="$elapsed" -v j="$jobs" 'BEGIN { print e * 1000 / j }')" "$broken"
((broken == 0)) || exit 1
((growth < 5120)) || { echo "memory grew by $growth KB"; exit 1; }
