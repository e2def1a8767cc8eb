#!/usr/bin/env bash
# resource_ids_test.sh <source root>: the control and command ids the code names live in one
# header per resource file (a src/**/*_ids.h whose first comment names the file), and every
# id such a header declares is in its template. A template with ids of its own (beyond -1,
# IDOK and IDCANCEL) needs its header, and no other source file spells one of them out.
set -uo pipefail
root=$1
cd "$root" || exit 2

failures=0
fail() {
  echo "resource ids: $1" >&2
  failures=$((failures + 1))
}

# The ids a template gives its controls or menu items, one a line.
template_ids() {
  case $1 in
    *.dlg) sed -nE 's/^control[[:space:]]+(-?[0-9]+)[[:space:]].*/\1/p' "$1" ;;
    *.menu) sed -nE 's/^[[:space:]]*item[[:space:]]+"[^"]*"[[:space:]]+([0-9]+).*/\1/p' "$1" ;;
  esac | sort -u
}

declare -A header_of=()
while IFS= read -r header; do
  template=$(sed -n '2p' "$header" | grep -oE 'resources/(dialogs|menus)/[A-Za-z0-9_]+\.(dlg|menu)')
  if [[ -z $template ]]; then
    continue  # ids of the program's own, such as the main window's
  fi
  if [[ ! -f $template ]]; then
    fail "$header: $template does not exist"
    continue
  fi
  header_of[$template]=$header
  known=$(template_ids "$template")
  declared=0
  while IFS= read -r line; do
    name=$(sed -E 's/.*constexpr[[:space:]]+[A-Za-z:]+[[:space:]]+([A-Za-z_0-9]+)[[:space:]]*=.*/\1/' <<<"$line")
    value=$(sed -E 's/.*=[[:space:]]*(-?[0-9]+)[[:space:]]*;.*/\1/' <<<"$line")
    declared=$((declared + 1))
    if ! grep -qx -- "$value" <<<"$known"; then
      fail "$header: $name = $value is no id in $template"
    fi
  done < <(grep -E '^[[:space:]]*inline[[:space:]]+constexpr[[:space:]]+[A-Za-z:]+[[:space:]]+[A-Za-z_0-9]+[[:space:]]*=[[:space:]]*-?[0-9]+[[:space:]]*;' "$header")
  if ((declared == 0)); then
    fail "$header declares no ids"
  fi
done < <(find src -name '*_ids.h' | sort)

# Ids of the program's own templates, other than the standard ones.
own_ids=()
for template in resources/dialogs/*.dlg resources/menus/*.menu; do
  ids=$(template_ids "$template" | grep -vxE -- '-1|1|2')
  if [[ -z $ids ]]; then
    continue
  fi
  if [[ -z ${header_of[$template]+set} ]]; then
    fail "$template has ids of its own but no src/**/*_ids.h names it"
  fi
  own_ids+=($ids)
done

# A copy of an id elsewhere drifts from the template without anyone noticing.
if ((${#own_ids[@]})); then
  pattern="constexpr[[:space:]]+[A-Za-z:]+[[:space:]]+[A-Za-z_0-9]+[[:space:]]*=[[:space:]]*($(IFS='|'; echo "${own_ids[*]}"))[[:space:]]*;"
  while IFS= read -r hit; do
    fail "${hit%%:*}: spells out a resource id; include the template's _ids.h instead: ${hit#*:*:}"
  done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" src tests bench | grep -v '_ids\.h:')
fi

if ((failures)); then
  exit 1
fi
echo "resource ids: every id the code names is in its template"
