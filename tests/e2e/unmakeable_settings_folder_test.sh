#!/usr/bin/env bash
# A settings folder that cannot be made: the program says so in one box, then comes up with
# the PDF printer. Usage: unmakeable_settings_folder_test.sh <orb binary> <source dir>
set -euo pipefail
orb=$1 src=$2
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "a file, not a folder" >"$work/blocker"
export ORB_WINDIR=$work/blocker/orb
export CUPS_SERVER=$work/no-cups.sock

timeout 120 xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -euo pipefail
  fail() { echo "$*" >&2; exit 1; }
  wait_for() {  # the visible window titled exactly $1
    for _ in $(seq 100); do
      id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
      [[ -n $id ]] && { echo "$id"; return 0; }
      sleep 0.1
    done
    return 1
  }
  env -u QT_QPA_PLATFORM "$1" & pid=$!
  box=$(wait_for Error) || fail "no Error box"
  xdotool search --onlyvisible --name "^ORB\$" >/dev/null 2>&1 && fail "the main window came before the box was answered"
  xdotool windowfocus --sync "$box" key Return
  main=$(wait_for ORB) || fail "no main window after the box"
  kill -0 $pid || fail "the program ended"
  xdotool windowfocus --sync "$main" key alt+F4
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { kill $pid; fail "the program did not end"; }
  status=0; wait $pid || status=$?
  [[ $status -eq 0 ]] || fail "the program ended with $status"
' _ "$orb"
[[ -f $work/blocker ]] || { echo "the blocking file changed"; exit 1; }
echo "the box came first, then the main window"
