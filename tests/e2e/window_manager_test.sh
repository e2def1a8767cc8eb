#!/usr/bin/env bash
# The real program under a window manager (openbox on a private Xvfb): every dialog opened
# from the menu and from the toolbar is modal to the window manager (_NET_WM_STATE_MODAL,
# WM_TRANSIENT_FOR its owner), keeps the focus when the user clicks the main window and
# presses Alt+F there (no menu, no second dialog), ends by Escape and by the window manager's
# close button, and hands the focus back to the main window.
# Usage: window_manager_test.sh <orb binary> <source dir>
set -euo pipefail
orb=$1
work=$(mktemp -d)
xvfb_pid= wm_pid= orb_pid=
cleanup() {
  for pid in $orb_pid $wm_pid $xvfb_pid; do
    if kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP PIPE
fail() { echo "FAIL: $*"; [[ -s $work/orb.err ]] && head -30 "$work/orb.err"; exit 1; }

wm_up() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *window* ]]; }
stop_display() {
  for pid in $wm_pid $xvfb_pid; do
    if kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  done
  wm_pid= xvfb_pid=
}
# A display of our own: Xvfb names the free one it took; then Debian's own openbox
# configuration (/etc/xdg/openbox), whatever the user keeps in theirs. A window manager that
# does not stay up (a display another run took over as ours went) means starting again.
start_display() {
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 & xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
  [[ -s $work/display ]] || return 1
  export DISPLAY=:$(head -1 "$work/display")
  XDG_CONFIG_HOME=$work/wm-config openbox --sm-disable >"$work/wm.log" 2>&1 & wm_pid=$!
  for _ in $(seq 200); do wm_up && break; sleep 0.05; done
  sleep 0.2
  wm_up && kill -0 "$wm_pid" 2>/dev/null
}
for attempt in 1 2 3; do
  start_display && break
  echo "display ${DISPLAY:-} not ours after attempt $attempt: $(cat "$work/xvfb.log" "$work/wm.log")"
  stop_display
done
[[ -n $wm_pid ]] || fail "no display with openbox"

export ORB_WINDIR=$work/windir
mkdir -p "$ORB_WINDIR"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$2/tests/lsan.supp}
env -u QT_QPA_PLATFORM "$orb" 2>"$work/orb.err" & orb_pid=$!

# The shown window with exactly that title, waiting up to two seconds for it.
window_titled() {
  local id
  for _ in $(seq 40); do
    id=$(xdotool search --all --onlyvisible --pid "$orb_pid" --name "^$1\$" 2>/dev/null | head -1 || true)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}
shown_count() { xdotool search --all --onlyvisible --pid "$orb_pid" --name '' 2>/dev/null | wc -l; }
focused() { xdotool getwindowfocus; }
# Waits until the focus is on window $1 (the window manager and Qt each take a moment).
await_focus() {
  for _ in $(seq 40); do [[ $(focused) == "$1" ]] && return 0; sleep 0.05; done
  return 1
}

main=$(window_titled ORB) || fail "no main window"
await_focus "$main" || fail "the main window does not get the focus at start"
# The toolbar's buttons by their middle, on the strip below the menu bar (20 to 30 pixels).
declare -A toolbar=([File_Open]=25 [Page_Setup]=100 [Font]=175 [Print]=225)

open_by() {  # how, what: menu "alt+f s" or toolbar "Page_Setup"
  case $1 in
  menu) xdotool windowfocus --sync "$main"; for key in $2; do xdotool key "$key"; sleep 0.1; done ;;
  toolbar) xdotool mousemove --window "$main" "${toolbar[$2]}" 45 click 1 ;;
  esac
}

# The modal window on top: its window-manager properties, and that the main window under it
# neither takes the focus nor opens its menu or a second dialog.
check_modal() {  # window, owner, label [probe]
  local window=$1 owner=$2 label=$3 probe=${4:-}
  await_focus "$window" || fail "$label does not have the focus: $(focused) not $window"
  [[ $(xprop -id "$window" _NET_WM_STATE) == *_NET_WM_STATE_MODAL* ]] || fail "$label is not _NET_WM_STATE_MODAL"
  [[ $(xprop -id "$window" WM_TRANSIENT_FOR) == *"$(printf '0x%x' "$owner")" ]] ||
    fail "$label is not transient for its owner: $(xprop -id "$window" WM_TRANSIENT_FOR)"
  [[ $(xprop -id "$window" _NET_WM_ICON) == *"Icon ("* ]] || fail "$label shows no icon"
  local before
  before=$(shown_count)
  # A spot of the main window's client that no dialog covers: right of the panels; and,
  # when the dialog leaves it free, the Page Setup button, which opens a second dialog.
  xdotool mousemove --window "$main" 575 150 click 1
  [[ -z $probe ]] || xdotool mousemove --window "$main" 100 30 click 1
  sleep 0.2
  await_focus "$window" || fail "$label lost the focus to a click on the main window"
  # The window manager may hand the main window the focus; its keys still reach nothing.
  # (Typed as a user types, to whichever window has the focus: keys sent to a window that
  # loses it half-way would leave Alt down in the server.)
  xdotool windowfocus "$main" 2>/dev/null || true
  xdotool key alt+f
  sleep 0.3
  [[ $(shown_count) -eq $before ]] || fail "$label: a click or Alt+F on the main window opened a window"
  await_focus "$window" || fail "$label lost the focus to Alt+F"
  # The program takes its own note of the focus a moment after the X server does.
  sleep 0.3
}

# The window manager's close button: the right end of the title bar.
close_from_frame() {
  local x y width right top
  read -r x y width < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                                                /Width:/ {w=$2} END {print x, y, w}')
  read -r _ right top _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
  # The window manager restacks after the clicks on the main window; let it settle first.
  sleep 0.3
  xdotool mousemove $((x + width + right - 10)) $((y - top / 2))
  sleep 0.1
  xdotool click 1
}

close_by() {  # how, window
  case $1 in
  escape) xdotool key Escape ;;
  return) xdotool key Return ;;
  frame) close_from_frame "$2" ;;
  esac
  for _ in $(seq 40); do
    [[ $'\n'$(xdotool search --all --onlyvisible --pid "$orb_pid" --name '' 2>/dev/null || true)$'\n' == *$'\n'"$2"$'\n'* ]] || return 0
    sleep 0.05
  done
  fail "window $2 ($(xdotool getwindowname "$2")) stayed after $1 (focus on $(focused))"
}

# title, how it opens, how it closes
cases=(
  "Page Layout|menu|alt+f s|escape"
  "Page Layout|toolbar|Page_Setup|frame"
  "Print Control|menu|alt+f p|frame"
  "Print Control|toolbar|Print|escape"
  "Printer Font Selection|menu|alt+t f|escape"
  "Printer Font Selection|toolbar|Font|frame"
  "File Open|menu|alt+f o|escape"
  "File Open|toolbar|File_Open|frame"
)
for row in "${cases[@]}"; do
  IFS='|' read -r title how what closing <<<"$row"
  label="$title ($how $what, $closing)"
  open_by "$how" "$what"
  dialog=$(window_titled "$title") || fail "$label did not open"
  check_modal "$dialog" "$main" "$label" "$([[ $title != "File Open" ]] && echo probe)"
  close_by "$closing" "$dialog"
  if [[ $title == "Printer Font Selection" ]]; then
    # Closed without a face: the program's own message box, modal to the main window too.
    alert=$(window_titled Alert) || fail "no Alert after $label: $(xwininfo -root -tree | grep '": ("orb')"
    check_modal "$alert" "$main" "the Alert after $label"
    close_by escape "$alert"
  fi
  await_focus "$main" || fail "the focus did not come back to the main window after $label"
  echo "ok $label"
done

# The dialogs opened from dialogs: the driver's setup and Select Printer from Print Control,
# About from the system menu (the control-menu button at the menu bar's left end).
for row in "Setup|PDF File Setup|escape" "Change|Select Printer|frame"; do
  IFS='|' read -r button title closing <<<"$row"
  open_by toolbar Print
  control=$(window_titled "Print Control") || fail "Print Control did not open"
  await_focus "$control" || fail "Print Control has no focus"
  [[ $button == Setup ]] && x=71 || x=161
  xdotool mousemove --window "$control" $x 106 click 1
  dialog=$(window_titled "$title") || fail "$title did not open from Print Control"
  # The driver's setup belongs to the main window, which the driver is handed.
  check_modal "$dialog" "$main" "$title"
  close_by "$closing" "$dialog"
  if [[ $button == Setup ]]; then
    await_focus "$control" || fail "the focus did not come back to Print Control after $title"
    close_by escape "$control"
  fi
  await_focus "$main" || fail "the focus did not come back to the main window after $title"
  echo "ok $title"
done

# About has no caption, so no close button: Escape, or Enter on its OK button.
for closing in escape return; do
  xdotool mousemove --window "$main" 8 10 click 1
  sleep 0.2
  xdotool key Up Return
  about=$(window_titled About) || fail "About did not open from the system menu"
  check_modal "$about" "$main" "About ($closing)" probe
  close_by "$closing" "$about"
  await_focus "$main" || fail "the focus did not come back to the main window after About"
  echo "ok About ($closing)"
done

kill -0 "$orb_pid" || fail "the program ended by itself"
