# Sourced by the scripts that drive orbprint: finds it beside the orb binary ($orb) and
# leaves it no display, since a batch run needs none. Expects $orb and $src to be set.
orbprint=$(dirname "$orb")/orbprint
[[ -x $orbprint ]] || { echo "no $orbprint"; exit 1; }
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp}
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
