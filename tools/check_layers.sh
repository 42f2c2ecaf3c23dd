#!/usr/bin/env bash
# Checks that no area of the program includes a header of an area above it.
# The layers, bottom up: platform, core, windows, data, services, objects, the
# business areas, shell. Business areas may use one another, but two of them
# never include each other's headers both ways. Prints each offending include
# and exits 1 when there is one.
#   tools/check_layers.sh [source folder]
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"

business="ledger cards inventory trade banking payroll timebilling analysis interchange setup reports forms"

rank() {  # rank <area>: the area's layer, or nothing for a folder that is no area
  case "$1" in
    base|sys|gfx|win|engine) echo 0 ;;
    core) echo 1 ;;
    windows) echo 2 ;;
    data) echo 3 ;;
    services) echo 4 ;;
    objects) echo 5 ;;
    shell) echo 7 ;;
    *) for b in $business; do if [ "$1" = "$b" ]; then echo 6; fi; done ;;
  esac
}

bad=0
uses=$(mktemp)
trap 'rm -f "$uses"' EXIT

# Lines "area included-area file:line" for every quoted include of an area.
{
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' platform --include='*.h' --include='*.cpp' |
    sed -E 's|^([^:]+:[0-9]+):.*include[[:space:]]+"([a-z_]+)/.*|platform \2 \1|'
  if [ -d src ]; then
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' src --include='*.h' --include='*.cpp' |
      sed -E 's|^src/([a-z_]+)/([^:]+:[0-9]+):.*include[[:space:]]+"([a-z_]+)/.*|\1 \3 src/\1/\2|'
  fi
} > "$uses"

while read -r area used where; do
  [ "$area" = "$used" ] && continue
  r_used=$(rank "$used")
  [ -z "$r_used" ] && continue
  r_area=$(rank "$area")
  [ "$area" = platform ] && r_area=0
  if [ -z "$r_area" ]; then
    echo "check_layers: $where: $area is not a known area" >&2; bad=1; continue
  fi
  if [ "$r_used" -gt "$r_area" ]; then
    echo "check_layers: $where: $area includes the higher area $used" >&2; bad=1
  fi
done < "$uses"

# Business areas that include each other both ways.
pairs=$(awk -v b=" $business " 'index(b, " " $1 " ") && index(b, " " $2 " ") && $1 != $2 { print $1, $2 }' "$uses" | sort -u)
while read -r a b; do
  [ -z "$a" ] && continue
  if grep -qx "$b $a" <<< "$pairs" && [[ "$a" < "$b" ]]; then
    echo "check_layers: $a and $b include each other's headers" >&2; bad=1
  fi
done <<< "$pairs"

[ $bad -eq 0 ] && echo "check_layers: every include keeps to the layers"
exit $bad
