#!/usr/bin/env bash
# scripts/run as a first-time user meets it: one line per step, the build's progress line,
# the compiler's errors when the build fails; with a display it starts ORB (with FILE); with
# none it prints the README, or FILE, through orbprint to a PDF and says where.
# The headless print uses this build; the failing and the display runs use a small project of
# their own beside a copy of the scripts, so no real build is redone.
# Usage: run_script_test.sh <orb binary> <source dir>
set -euo pipefail
build=$(cd "$(dirname "$1")" && pwd) src=$2
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp}
work=$(mktemp -d)
trap 'rm -rf "$work" "$build/README.pdf" "$build/notes.pdf"' EXIT
fail() { echo "$*"; exit 1; }
headless=(env -u DISPLAY -u WAYLAND_DISPLAY "ORB_BUILD_DIR=$build" "ORB_WINDIR=$work/windir")

# No display: the README becomes build/README.pdf.
"${headless[@]}" "$src/scripts/run" >"$work/out" 2>"$work/err" || fail "exit $?: $(cat "$work/out" "$work/err")"
grep -q '^run: building ' "$work/out" || fail "no build step: $(cat "$work/out")"
[[ $(grep -c 'no display' "$work/out") -eq 1 ]] || fail "the missing display is not told in one line: $(cat "$work/out")"
grep -qF "run: done: the listing is $build/README.pdf" "$work/out" || fail "not told where: $(cat "$work/out")"
grep -Ev '^(run|setup): |^\[[0-9]+/[0-9]+\] ' "$work/out" && fail "lines that are no step or progress: $(cat "$work/out")"
# Read whole first: grep -q would close the pipe early, a failure under pipefail.
readme=$(pdftotext -layout "$build/README.pdf" -)
grep -q 'What ORB is' <<<"$readme" || fail "the PDF does not read as the README"
[[ ! -s $work/err ]] || fail "stderr: $(cat "$work/err")"

# No display and a FILE: that file is printed.
printf 'first note\nsecond note\n' >"$work/notes.txt"
"${headless[@]}" "$src/scripts/run" "$work/notes.txt" >"$work/out" 2>&1 || fail "FILE: $(cat "$work/out")"
notes=$(pdftotext -layout "$build/notes.pdf" -)
grep -q 'second note' <<<"$notes" || fail "notes.pdf lacks the file's text"
"${headless[@]}" "$src/scripts/run" "$work/missing.txt" >"$work/out" 2>&1 && fail "a missing FILE ran"
grep -q 'no such file' "$work/out" || fail "a missing FILE is not told: $(cat "$work/out")"

# A tree whose build fails: the compiler's error reaches the user, the exit status is 1.
tree=$work/tree
mkdir -p "$tree/scripts"
cp "$src/scripts/run" "$src/scripts/setup" "$tree/scripts/"
cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(tiny LANGUAGES CXX)
add_executable(orb orb.cpp)
set_target_properties(orb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
CMAKE
echo 'int main() { return undeclared_name; }' >"$tree/orb.cpp"
set +e
"$tree/scripts/run" >"$work/out" 2>"$work/err"
status=$?
set -e
[[ $status -eq 1 ]] || fail "a failed build ended with $status"
grep -q 'undeclared_name' "$work/err" || fail "the compiler's error is not shown: $(cat "$work/err")"
grep -q 'run: the build failed' "$work/err" || fail "the failure is not told: $(cat "$work/err")"

# Mended, with a display: the program is started with the FILE.
cat >"$tree/orb.cpp" <<'CPP'
#include <cstdio>
#include <cstdlib>
int main(int argc, char** argv) {
    std::FILE* record = std::fopen(std::getenv("RUN_RECORD"), "w");
    for (int i = 1; i < argc; ++i) std::fprintf(record, "%s\n", argv[i]);
    return 0;
}
CPP
DISPLAY=:99 RUN_RECORD=$work/record "$tree/scripts/run" "$work/notes.txt" >"$work/out" 2>&1 ||
  fail "with a display: $(cat "$work/out")"
[[ $(cat "$work/record") == "$work/notes.txt" ]] || fail "orb was not started with the FILE"
grep -q "^run: starting $tree/build/orb" "$work/out" || fail "the start is not told: $(cat "$work/out")"
echo "scripts/run: headless print, failed build and start checked"
