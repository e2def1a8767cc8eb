#!/usr/bin/env bash
# Prints a file the way a user does, on a private X server: File, Open... with the file's
# path typed in, File, Print..., OK in the Print Control box, then File, Exit. Returns once the
# program has ended; fails when a window does not come or the program does not end cleanly.
# The caller sets up ORB_WINDIR (and CUPS_SERVER, LSAN_OPTIONS) beforehand.
# Usage: print_with_keys.sh <orb binary> <file to print>
set -euo pipefail

if [[ ${1:-} != --drive ]]; then
  (($# == 2)) || { echo "usage: $0 <orb binary> <file to print>" >&2; exit 2; }
  # A random first display number, so that servers started at the same time rarely collide.
  exec timeout 180 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" \
    bash "$0" --drive "$1" "$2"
fi

# Inside the X server from here on.
orb=$2 file=$3
events=$(mktemp)
watcher='' pid=''
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  [[ -n $watcher ]] && kill "$watcher" 2>/dev/null
  rm -f "$events"
  return 0
}
trap cleanup EXIT

fail() { echo "$*" >&2; exit 1; }

find_window() {  # the visible window titled exactly $1, waited for up to ${2:-100} tenths
  local id
  for _ in $(seq "${2:-100}"); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    if [[ -n $id ]]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  fail "no window \"$1\""
}

not_shown() {  # the window titled $1 is hidden, or with --destroyed gone altogether
  local only=(--onlyvisible)
  if [[ $1 == --destroyed ]]; then only=() && shift; fi
  for _ in $(seq 300); do
    xdotool search "${only[@]}" --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window \"$1\" stayed"
}

# Top-level windows come and go faster than a poll sees them, so the server's own record of
# them is kept: xev on the root window reports every creation and destruction, in order.
stdbuf -oL xev -root -event substructure >"$events" 2>/dev/null &
watcher=$!

event_count() { wc -l <"$events"; }

first_created_after() {  # the first top-level, not override-redirect window made after line $1
  tail -n +"$(($1 + 1))" "$events" | awk '
    /^CreateNotify/ { getline; id = $4; sub(",", "", id); getline
                      if ($0 ~ /override NO/) { print id; exit } }'
}

wait_passing_window() {  # waits until a window made after line $1 has been made and destroyed
  local id=''
  for _ in $(seq 300); do
    id=$(first_created_after "$1")
    [[ -n $id ]] && break
    sleep 0.1
  done
  [[ -n $id ]] || fail "no window was made for $2"
  for _ in $(seq 600); do
    grep -A1 '^DestroyNotify' "$events" | grep -q "window $id\$" && return 0
    sleep 0.1
  done
  fail "the window of $2 stayed"
}

keys() {  # presses the keys $2... in the window $1
  # No window manager: the focus is given, not taken.
  xdotool windowfocus --sync "$1"
  xdotool key --delay 300 "${@:2}"
}

env -u QT_QPA_PLATFORM "$orb" &
pid=$!
main=$(find_window ORB)
main_hex=$(printf '0x%x' "$main")
for _ in $(seq 50); do grep -q "window $main_hex," "$events" && break; sleep 0.1; done
grep -q "window $main_hex," "$events" || fail "the window watcher missed the main window's creation"

keys "$main" alt+f o
open=$(find_window "File Open")
xdotool windowfocus --sync "$open"
xdotool type --delay 10 "$file"
mark=$(event_count)
xdotool key Return
not_shown "File Open"
# The read shows its progress in a window of its own. Until that window has gone, keys meant
# for the main window reach the progress window, and its going leaves no window with the focus.
wait_passing_window "$mark" "the read"

keys "$main" alt+f p
control=$(find_window "Print Control")
xdotool windowfocus --sync "$control"
# OK is the box's first tab stop and has the focus; it is no default button, so Space.
xdotool key space
# The job runs inside the box's handler: the box goes for good only once the job has ended
# and the main window takes input again.
not_shown --destroyed "Print Control"

keys "$main" alt+f e
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after File, Exit"
status=0
wait "$pid" || status=$?
pid=''
[[ $status -eq 0 ]] || fail "the program ended with $status"
exit 0
