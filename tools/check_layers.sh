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

# One awk pass over them: a shell loop that asks for each include's layers
# took minutes.
awk -v business=" $business " '
  function rank(a) {
    if (a == "base" || a == "sys" || a == "gfx" || a == "win" || a == "engine" || a == "platform") return 0
    if (a == "core") return 1
    if (a == "windows") return 2
    if (a == "data") return 3
    if (a == "services") return 4
    if (a == "objects") return 5
    if (a == "shell") return 7
    if (index(business, " " a " ")) return 6
    return -1
  }
  $1 == $2 { next }
  {
    used = rank($2)
    if (used < 0) next
    area = rank($1)
    if (area < 0) { print "check_layers: " $3 ": " $1 " is not a known area" > "/dev/stderr"; bad = 1; next }
    if (used > area) { print "check_layers: " $3 ": " $1 " includes the higher area " $2 > "/dev/stderr"; bad = 1 }
  }
  END { exit bad }
' "$uses" || bad=1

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
