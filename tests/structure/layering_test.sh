#!/usr/bin/env bash
# layering_test.sh <src dir> [--tests <tests dir>] [--order "<layer> <layer>..."]
#                  <folder=allowed,...>...: every source file under <src dir> may include, of the
# program's headers, only its own folder's and those of the folders its layer links (the
# words, made by the build from each layer's links). With --order (lowest layer first) a layer
# may link only layers before it: nothing links a layer above it, and no two layers depend on
# each other. Qt headers and the platform's inner headers stay inside platform. Under
# <tests dir> only the platform's own tests and the shared test driver include Qt or the
# platform's Qt glue.
set -uo pipefail
src=$1
shift
tests=
if [[ ${1-} == --tests ]]; then
  tests=$2
  shift 2
fi
order=
if [[ ${1-} == --order ]]; then
  order=${2//;/ }
  shift 2
fi

declare -A allowed=()
for rule in "$@"; do
  allowed[${rule%%=*}]=",${rule#*=},"
done

failures=0
fail() {
  echo "layering: $1" >&2
  failures=$((failures + 1))
}

if [[ -n $order ]]; then
  declare -A rank=()
  position=0
  for layer in $order; do
    rank[$layer]=$position
    position=$((position + 1))
  done
  for rule in "$@"; do
    folder=${rule%%=*}
    if [[ -z ${rank[$folder]+set} ]]; then
      fail "$folder: a layer of the build missing from the layer order"
      continue
    fi
    IFS=, read -r -a links <<<"${rule#*=}"
    for link in "${links[@]}"; do
      if [[ -z $link ]]; then
        continue
      fi
      if [[ -z ${rank[$link]+set} ]]; then
        fail "$folder links $link, which is missing from the layer order"
      elif ((rank[$link] >= rank[$folder])); then
        fail "$folder links $link, a layer not below it (order: $order)"
      fi
    done
  done
fi

qt_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]|Qt[A-Za-z]*/|q[a-z0-9_]+\.h)'
qt_glue_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/qt_'
quoted_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"'

while IFS= read -r -d '' file; do
  relative=${file#"$src"/}
  folder=${relative%%/*}
  if [[ $relative != */* ]]; then
    fail "$relative: a source file belongs in a layer's folder"
    continue
  fi
  if [[ -z ${allowed[$folder]+set} ]]; then
    fail "$relative: folder $folder is no layer of the build"
    continue
  fi
  if [[ $folder != platform ]]; then
    while IFS= read -r hit; do
      fail "$relative:${hit%%:*}: Qt is included only under src/platform: ${hit#*:}"
    done < <(grep -nE "$qt_include" "$file")
  fi
  while IFS= read -r hit; do
    line=${hit%%:*}
    header=${hit#*:}
    header=${header#*\"}
    header=${header%%\"*}
    if [[ $header != */* ]]; then
      fail "$relative:$line: \"$header\" is named without its folder"
      continue
    fi
    target=${header%%/*}
    if [[ $target == "$folder" ]]; then
      continue
    fi
    if [[ ${allowed[$folder]} != *",$target,"* ]]; then
      fail "$relative:$line: $folder may not include $header (its layer does not link $target)"
      continue
    fi
    # The platform's areas and its Qt glue are its own inside.
    if [[ $target == platform && ( $header == platform/*/* || $header == platform/qt_* ) ]]; then
      fail "$relative:$line: $header is inside the platform"
    fi
  done < <(grep -nE "$quoted_include" "$file")
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [[ -n $tests ]]; then
  while IFS= read -r -d '' file; do
    relative=tests/${file#"$tests"/}
    while IFS= read -r hit; do
      fail "$relative:${hit%%:*}: Qt is included only by tests/platform and tests/support: ${hit#*:}"
    done < <(grep -nE "$qt_include|$qt_glue_include" "$file")
  done < <(find "$tests" \( -path "$tests/platform" -o -path "$tests/support" \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
fi

if ((failures)); then
  echo "layering: $failures include(s) break the layers" >&2
  exit 1
fi
echo "layering: every include under $src${tests:+ and $tests} keeps to its layer"
