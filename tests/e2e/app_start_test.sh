#!/usr/bin/env bash
# The program without a display refuses to start; under Xvfb it shows its main window and
# says nothing on stderr.
# Usage: app_start_test.sh <orb binary> <source dir>
set -euo pipefail
orb=$1 src=$2
# TERM ends the program as Exit does, so its exit-time leak check runs: known library caches
# are suppressed, and the suppressions are not listed on stderr.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp}:print_suppressions=0
work=$(mktemp -d)
pid=
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR"

# No display: a clear message and exit code 1, no window system touched.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$orb" 2>"$work/err"
status=$?
set -e
[[ $status -eq 1 ]] || { echo "expected exit 1 without a display, got $status"; exit 1; }
grep -q "display is needed" "$work/err" || { echo "no display message: $(cat "$work/err")"; exit 1; }

# A display that does not answer: one line and exit code 1, not the window system's abort.
set +e
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:999 "$orb" 2>"$work/err"
status=$?
set -e
[[ $status -eq 1 ]] || { echo "expected exit 1 with an unreachable display, got $status: $(cat "$work/err")"; exit 1; }
[[ $(cat "$work/err") == "orb: cannot open the display :999" ]] ||
  { echo "unreachable display said: $(cat "$work/err")"; exit 1; }

# What the window system says while it starts still reaches stderr, whole and once, and the
# program starts all the same.
xvfb-run -a -s "-screen 0 800x400x24" bash -c '
  set -euo pipefail
  env -u QT_QPA_PLATFORM QT_SCALE_FACTOR_ROUNDING_POLICY=Bogus "$1" 2>"$2" & pid=$!
  for _ in $(seq 50); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"ORB\""; then break; fi
    sleep 0.2
  done
  xwininfo -root -tree | grep -q "\"ORB\"" || { echo "no ORB window"; kill $pid; exit 1; }
  kill $pid; wait $pid 2>/dev/null || true
' _ "$orb" "$work/warned-err"
[[ $(grep -c "Unknown scale factor rounding policy: Bogus" "$work/warned-err") -eq 1 ]] ||
  { echo "the start-up warning did not come once: $(cat "$work/warned-err")"; exit 1; }

# With a display: the window comes up; take a picture of the whole screen. Started as from a
# root shell or a service, without XDG_RUNTIME_DIR, it still writes nothing on stderr.
shot=${ORB_SCREENSHOT:-$PWD/app_start_screen.png}
xvfb-run -a -s "-screen 0 800x400x24" bash -c '
  set -euo pipefail
  env -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR "$1" 2>"$3" & pid=$!
  for _ in $(seq 50); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"ORB\""; then break; fi
    sleep 0.2
  done
  xwininfo -root -tree | grep -q "\"ORB\"" || { echo "no ORB window"; kill $pid; exit 1; }
  sleep 1
  import -window root "$2"
  kill -0 $pid || { echo "the program ended by itself"; exit 1; }
  kill $pid; wait $pid 2>/dev/null || true
' _ "$orb" "$shot" "$work/gui-err"
[[ ! -s $work/gui-err ]] || { echo "the program wrote on stderr: $(cat "$work/gui-err")"; exit 1; }

# The toolbar strip and panels are light grey: a good share of the window is that colour.
grey=$(convert "$shot" -fill black +opaque "rgb(192,192,192)" -fill white -opaque "rgb(192,192,192)" \
        -format "%[fx:mean*w*h]" info:)
echo "light-grey pixels: $grey (screenshot $shot)"
awk -v n="$grey" 'BEGIN { exit !(n > 10000) }' || { echo "too little of the toolbar's grey"; exit 1; }
# The WIN.INI the entry prepares names the PDF printer.
grep -q "^device=PDF File,PDF,PDF:" "$ORB_WINDIR/WIN.INI" || { echo "WIN.INI not prepared"; exit 1; }
