#!/usr/bin/env bash
# The main-window tests again, on a real X server instead of the offscreen platform: focus,
# activation and repainting behave there as on a desktop.
# Usage: app_window_xvfb_test.sh <orb binary> <source dir>
set -euo pipefail
tests=$(dirname "$1")/tests/orb_app_tests
[[ -x $tests ]] || { echo "no $tests"; exit 1; }
export ORB_TEST_ROOT=${ORB_TEST_ROOT:-$(dirname "$1")/test-tmp}
xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb "$tests" --gtest_filter='OrbWindowTest.*'
