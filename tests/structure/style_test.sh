#!/usr/bin/env bash
# style_test.sh <source root> <build dir>: every C++ source keeps to .clang-format, and the
# sources changed since the branch left main (or since ORB_STYLE_BASE) pass .clang-tidy; new
# files that git does not track yet count as changed. ORB_STYLE_FILES=all runs clang-tidy on
# every file too (minutes on a small machine; a file that passed before, unchanged, is not
# checked again).
set -uo pipefail
root=$1
build=$2
cd "$root" || exit 2

format=clang-format-14
tidy=clang-tidy-14
for tool in "$format" "$tidy" clang-format-diff-14; do
  if ! command -v "$tool" >/dev/null; then
    echo "style: $tool is missing (scripts/setup installs it)" >&2
    exit 2
  fi
done

sources=(-- '*.cpp' '*.h')
mode=${ORB_STYLE_FILES:-changed}
failures=0

if [[ $mode == all ]]; then
  mapfile -t whole < <(git ls-files "${sources[@]}")
  mapfile -t tidy_files < <(git ls-files -- '*.cpp')
else
  base=${ORB_STYLE_BASE:-$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)}
  echo "style: every file's format; clang-tidy on what changed since $(git rev-parse --short "$base")"
  # The whole tree is formatted: every file is held to it, the untracked ones too.
  mapfile -t whole < <(git ls-files --cached --others --exclude-standard "${sources[@]}")
  mapfile -t untracked < <(git ls-files --others --exclude-standard "${sources[@]}")
  mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" "${sources[@]}")
  # A changed header is checked through the source file beside it.
  declare -A tidy_set=()
  for file in "${changed[@]}" "${untracked[@]}"; do
    candidate=${file%.h}
    candidate=${candidate%.cpp}.cpp
    [[ -f $candidate ]] && tidy_set[$candidate]=1
  done
  tidy_files=("${!tidy_set[@]}")
fi

for file in "${whole[@]}"; do
  if ! "$format" --dry-run -Werror "$file" 2>/dev/null; then
    echo "style: $file differs from .clang-format (run $format -i $file)" >&2
    failures=$((failures + 1))
  fi
done

# Only files the build compiles have a compile command to check them with. A file that
# passed before, unchanged, with the same headers and checks, passes again without a run.
passed_list=$build/style-test/tidy-passed
mkdir -p "$(dirname "$passed_list")"
touch "$passed_list"
headers_key=$({ git ls-files --cached --others --exclude-standard -- '*.h' | sort | xargs cat; cat .clang-tidy; } |
              sha1sum | cut -d' ' -f1)
tidy_key() { echo "$(sha1sum <"$1" | cut -d' ' -f1) $headers_key $1"; }
compiled=()
for file in "${tidy_files[@]}"; do
  if grep -qF "\"file\": \"$root/$file\"" "$build/compile_commands.json" &&
     ! grep -qxF "$(tidy_key "$file")" "$passed_list"; then
    compiled+=("$file")
  fi
done
if ((${#compiled[@]})); then
  echo "style: clang-tidy on ${#compiled[@]} file(s)"
  # GCC's precompiled headers are unreadable to clang: tidy compiles without them, from a copy
  # of the compile commands (each file includes what it uses).
  tidy_db=$build/style-test/tidy-db
  mkdir -p "$tidy_db"
  sed -E 's# -Winvalid-pch -include [^ ]*/cmake_pch\.hxx##g' "$build/compile_commands.json" >"$tidy_db/compile_commands.json"
  # GCC's own warning flags are unknown to clang; the warnings themselves are GCC's job.
  if printf '%s\0' "${compiled[@]}" |
       xargs -0 -n 1 -P "$(( ($(nproc) + 1) / 2 ))" "$tidy" -p "$tidy_db" --quiet --extra-arg=-Wno-unknown-warning-option \
         2> >(grep -v -E '^[0-9]+ warnings? generated\.|^Suppressed [0-9]+ warnings|^Use -header-filter|^Use -system-headers' >&2); then
    for file in "${compiled[@]}"; do
      tidy_key "$file" >>"$passed_list"
    done
  else
    echo "style: clang-tidy found faults (above)" >&2
    failures=$((failures + 1))
  fi
fi

if ((failures)); then
  exit 1
fi
echo "style: every checked file keeps to .clang-format and .clang-tidy"
