#!/usr/bin/env bash
# start_libraries_test.sh <program>...: none of the programs loads the PDF renderer (Poppler,
# and the NSS, lcms and OpenJPEG it brings) when it starts: only Print Preview opens it, as a
# module. Each library that loads costs every start its mapping and relocations.
set -uo pipefail
failures=0
for program in "$@"; do
  if ! libraries=$(ldd "$program" | awk '{ print $1 }'); then
    echo "start_libraries: ldd cannot read $program" >&2
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r library; do
    echo "start_libraries: $program loads $library at start" >&2
    failures=$((failures + 1))
  done < <(grep -oE 'lib(poppler|nss3|lcms2|openjp2)[^ ]*' <<<"$libraries")
done
((failures == 0))
