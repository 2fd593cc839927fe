#!/usr/bin/env bash
# The whole scans the program is measured by, each in interleaved rounds
# (rounds_bench) against a yardstick: a walk of the same tree (fdfind, or
# find where it is missing) or a peer (jdupes). Each row is run as is, and
# once more with another program filling and freeing memory before every
# run ("in use"), as on a desktop where other programs run between scans.
# Give a second scan_bench (an older build) to see both side by side.
#   bench/scan_rows.sh COLLECTIONS BUILD [OLDBUILD] [ROUNDS]
# COLLECTIONS holds what make_collection makes:
#   z1m         make_collection z1m 1000000 --zipf
#   songs26k    make_collection songs26k 26000
#   tags20k     make_collection tags20k 20000 --mp3 SOURCE
#   content20k  make_collection content20k 20000 --mp3 SOURCE --tag-lengths
# BUILD and OLDBUILD are folders holding scan_bench and rounds_bench.
set -euo pipefail
collections=$1
build=$2
old=${3:-}
rounds=${4:-7}
walk() {
  if command -v fdfind >/dev/null; then echo "fdfind -u -t f . $1"; else echo "find $1 -type f"; fi
}
row() {
  local title=$1 folder=$2 yardstick=$3 options=$4
  local scans=("$build/scan_bench $collections/$folder --no-find $options")
  [[ -n $old ]] && scans+=("$old/scan_bench $collections/$folder --no-find $options")
  for inUse in 0 400; do
    echo "== $title$( ((inUse)) && echo ", in use ($inUse MB filled and freed before each run)")"
    "$build/rounds_bench" --rounds "$rounds" --in-use "$inUse" "${scans[@]}" "$yardstick" | grep -v '^round'
  done
}
uptime
row "1,000,000 zipf names, default profile" z1m "$(walk "$collections/z1m")" ""
row "26,000 names in fields" songs26k "$(walk "$collections/songs26k")" ""
row "20,000 tagged MP3s by tags" tags20k "$(walk "$collections/tags20k")" "--type 2"
row "20,000 MP3s by content" content20k "jdupes -r -q $collections/content20k" "--type 3"
uptime
