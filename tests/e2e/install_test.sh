#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the programs, the desktop entry, the icons, the
# manual pages and the metainfo land where a desktop looks for them, and each passes the
# desktop's own checker. The icons are what the art generator makes of ORB_Icon.
# Usage: install_test.sh <orb binary> <source dir>
set -euo pipefail
build=$(dirname "$1") src=$2
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

share=$prefix/share
files=(
  bin/orb bin/orbprint
  share/applications/orb.desktop
  share/metainfo/local.orb.ORB.metainfo.xml
  share/man/man1/orb.1 share/man/man1/orbprint.1
)
for size in 16 32 48 256; do files+=("share/icons/hicolor/${size}x${size}/apps/orb.png"); done
for file in "${files[@]}"; do [[ -s $prefix/$file ]] || fail "not installed: $file"; done
[[ -x $prefix/bin/orb && -x $prefix/bin/orbprint ]] || fail "the programs are not executable"

# Print Preview's renderer: a module in the library folder's orb folder, where the installed
# orb looks for it, exporting its one entry.
shopt -s nullglob
modules=("$prefix"/lib*/orb/orb-preview.so "$prefix"/lib/*/orb/orb-preview.so)
shopt -u nullglob
[[ ${#modules[@]} -eq 1 ]] || fail "the preview's renderer is installed ${#modules[@]} times: ${modules[*]}"
nm -D --defined-only "${modules[0]}" | grep -qw OrbOpenPreviewRenderer ||
  fail "${modules[0]} does not export OrbOpenPreviewRenderer"

# The installed command runs.
version=$("$prefix/bin/orbprint" --version) || fail "orbprint --version failed"
[[ $version =~ ^orbprint\ \(ORB\)\ [0-9]+\.[0-9]+ ]] || fail "orbprint --version said: $version"

# The desktop entry: valid (hints are advice, not faults) and saying what it must.
desktop=$share/applications/orb.desktop
checked=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $checked"
grep -E ': (error|warning):' <<<"$checked" && fail "desktop-file-validate complained"
for line in 'Name=ORB' 'Exec=orb %f' 'Icon=orb' 'Categories=Office;Utility;Printing;'; do
  grep -qxF "$line" "$desktop" || fail "orb.desktop lacks $line"
done
[[ $(grep -c '^Comment=' "$desktop") -eq 1 ]] || fail "orb.desktop needs one Comment line"
mime=$(sed -n 's/^MimeType=//p' "$desktop")
for type in text/plain text/x-csrc; do [[ ";$mime" == *";$type;"* ]] || fail "MimeType lacks $type"; done

appstreamcli validate --no-net "$share/metainfo/local.orb.ORB.metainfo.xml" >"$work/appstream" 2>&1 ||
  fail "appstreamcli: $(cat "$work/appstream")"

# Manual pages: warnings are faults.
for page in orb orbprint; do
  MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1" >"$work/$page.txt" 2>"$work/$page.err" ||
    fail "man $page failed: $(cat "$work/$page.err")"
  [[ ! -s $work/$page.err ]] || fail "man $page warns: $(cat "$work/$page.err")"
  grep -q "^NAME" "$work/$page.txt" || fail "man $page has no NAME section"
done

# Icons: each of its size, the 256 one the 32 one enlarged without smoothing, all of them as
# the generator draws them today.
for size in 16 32 48 256; do
  got=$(identify -format '%wx%h' "$share/icons/hicolor/${size}x${size}/apps/orb.png")
  [[ $got == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $got"
done
icons=$share/icons/hicolor
convert "$icons/32x32/apps/orb.png" -filter point -resize 800% "$work/enlarged.png"
differing=$(compare -metric AE "$work/enlarged.png" "$icons/256x256/apps/orb.png" null: 2>&1 || true)
[[ $differing == 0 ]] || fail "the 256 icon is not the 32 one enlarged: $differing pixels differ"
mkdir -p "$work/art"
cp -r "$src/resources/art" "$work/art/"
python3 "$work/art/art/generate.py" >/dev/null
diff -r "$work/art/desktop/icons" "$src/resources/desktop/icons" >/dev/null ||
  fail "resources/desktop/icons are not what resources/art/generate.py draws; run it"
echo "installed ${#files[@]} files into $prefix"
