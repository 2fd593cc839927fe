#!/usr/bin/env bash
# Checks that no units include each other in a circle, directly or through
# others. A unit is a .h/.cpp pair; it depends on every unit whose header
# one of its two files includes. Prints the units of each circle found and
# fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=(base tags model engine ui app tests bench)

# One line "unit included-unit" per include of a header of the tree, found
# either from the root or beside the including file.
edges() {
  find "${folders[@]}" \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*\.h"' |
    sed 's/^\([^:]*\):[^"]*"\([^"]*\)\.h".*/\1 \2/' |
    while read -r file header; do
      if [[ -f $header.h ]]; then
        echo "${file%.*} $header"
      elif [[ -f $(dirname "$file")/$header.h ]]; then
        echo "${file%.*} $(dirname "$file")/$header"
      fi
    done
}

# tsort names the units of every circle it meets on its error output.
if ! report=$(edges | awk '$1 != $2' | tsort 2>&1 >/dev/null); then
  echo "$report" | sed 's/^tsort: \(-: \)\?//' >&2
  echo "units include each other in a circle: give what both need a unit beneath them" >&2
  exit 1
fi
