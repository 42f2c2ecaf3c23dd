#!/usr/bin/env bash
# Plants one bad include of each kind in a small tree and checks that the
# layering check names each, and that the same tree without them passes.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/platform/win" "$tree/src/core" "$tree/src/data" "$tree/src/objects" "$tree/src/ledger" \
         "$tree/src/cards" "$tree/src/shell"
echo '#include "sys/cstring.h"' > "$tree/platform/win/menus.cpp"
echo '#include "core/strings.h"' > "$tree/src/data/updates.cpp"
echo '#include "objects/record_object.h"' > "$tree/src/ledger/accounts.cpp"
echo '#include "ledger/accounts.h"' > "$tree/src/cards/cards.cpp"
echo '#include "cards/cards.h"' > "$tree/src/shell/main.cpp"
bash "$check" "$tree" > /dev/null || { echo "a clean tree was refused"; exit 1; }

echo '#include "objects/record_object.h"' >> "$tree/platform/win/menus.cpp"
echo '#include "shell/help.h"' >> "$tree/src/data/updates.cpp"
echo '#include "ledger/accounts.h"' > "$tree/src/core/strings.cpp"
echo '#include "cards/cards.h"' >> "$tree/src/ledger/accounts.cpp"
if out=$(bash "$check" "$tree" 2>&1); then echo "planted includes passed"; exit 1; fi
for expected in "platform includes the higher area objects" "data includes the higher area shell" \
                "core includes the higher area ledger" "cards and ledger include each other's headers"; do
  grep -qF "$expected" <<< "$out" || { echo "missing: $expected"; echo "$out"; exit 1; }
done
