#!/usr/bin/env bash
# The PDF printer's save dialog cases on an X server of their own (the printer driver suite
# otherwise runs offscreen only; the main window's print to "PDF:" runs on both already).
# Usage: pdf_save_dialog_xvfb_test.sh <orb binary> <source dir>
set -euo pipefail
tests=$(dirname "$1")/tests/orb_platform_printers_tests
[[ -x $tests ]] || { echo "no $tests"; exit 1; }
export ORB_TEST_ROOT=${ORB_TEST_ROOT:-$(dirname "$1")/test-tmp}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$2/tests/lsan.supp}
"$tests" --on-xvfb --gtest_filter='PdfSaveDialogTest.*'
