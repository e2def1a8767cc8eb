# Sourced by the scripts that drive orbprint: finds it beside the orb binary ($orb) and
# leaves it no display, since a batch run needs none. Expects $orb and $src to be set.
orbprint=$(dirname "$orb")/orbprint
[[ -x $orbprint ]] || { echo "no $orbprint"; exit 1; }
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp}
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# use_pdf_printer PAPER FOLDER: a WIN.INI in $ORB_WINDIR whose only printer, the current one,
# is the PDF printer on that paper, proposing FOLDER for its files.
use_pdf_printer() {
  mkdir -p "$ORB_WINDIR"
  cat >"$ORB_WINDIR/WIN.INI" <<EOF
[windows]
device=PDF File,PDF,PDF:
SyncPrinters=0
[devices]
PDF File=PDF,PDF:
[PDF File,PDF:]
PaperSize=$1
OutputFolder=$2
EOF
}
