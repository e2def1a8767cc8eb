#!/usr/bin/env bash
# layering_rules_test.sh <layering_test.sh>: the layering test on small source trees, one row
# per case: the rules and order it is given, the include a file makes, and whether it passes.
set -uo pipefail
layering=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

order="platform framework printing app"
# name | rules | the include of src/printing/job.cpp | expected (pass/fail) | words the refusal names
cases=(
  "links down the order|platform= framework=platform printing=framework,platform app=printing,framework,platform|framework/window.h|pass|"
  "links app from below|platform= framework=platform printing=app,framework,platform app=printing,framework,platform|framework/window.h|fail|printing links app"
  "two layers link each other|platform= framework=platform,printing printing=framework,platform app=printing,framework,platform|framework/window.h|fail|framework links printing"
  "links itself|platform= framework=platform printing=printing,framework app=printing|framework/window.h|fail|printing links printing"
  "includes what it does not link|platform= framework=platform printing=platform app=printing,framework,platform|framework/window.h|fail|printing may not include"
  "includes app without linking it|platform= framework=platform printing=framework,platform app=printing,framework,platform|app/orb_window.h|fail|printing may not include app/orb_window.h"
  "a layer missing from the order|platform= framework=platform printing=framework,platform app=printing extra=platform|framework/window.h|fail|extra"
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r name rules include expected words <<<"$row"
  rm -rf "$work/src"
  mkdir -p "$work/src"/{platform,framework,printing,app}
  printf '#include "%s"\n' "$include" >"$work/src/printing/job.cpp"
  # shellcheck disable=SC2086
  output=$(bash "$layering" "$work/src" --order "$order" $rules 2>&1)
  status=$?
  got=pass
  ((status != 0)) && got=fail
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $name: expected $expected, got $got: $output" >&2
    failures=$((failures + 1))
  elif [[ -n $words && $output != *"$words"* ]]; then
    echo "FAIL: $name: the refusal does not name '$words': $output" >&2
    failures=$((failures + 1))
  fi
done
if ((failures)); then
  exit 1
fi
echo "layering rules: ${#cases[@]} cases as expected"
