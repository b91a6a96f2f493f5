#!/bin/sh
# Start-up of kaldex against a bare Qt window with a list, each timed from its start to the map
# event of its first window (bench/startup_map.cpp), under a private X server. The two are timed
# in alternating rounds, so that a load that comes and goes on the machine weighs on both alike;
# the figure is the median of the rounds' ratios.
#   bench/startup_vs_bare.sh BUILD_DIR [FOLDER] [STARTS-PER-ROUND] [ROUNDS]
set -eu
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
build=${1:?build folder}
folder=${2:-$(dirname "$0")/../samples}
runs=${3:-10}
rounds=${4:-7}
map="$build/bench/kaldex_startup_map"
bare="$build/bench/kaldex_bare_window"
kaldex="$build/kaldex"
for f in "$map" "$bare" "$kaldex"; do
    [ -x "$f" ] || { echo "missing $f (build the targets first)" >&2; exit 2; }
done
# A rendezvous of this run's own, so no running copy takes the starts over.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
median_ms() { sed 's/.*median \([0-9.]*\) ms.*/\1/'; }
# Warm the page cache and the font cache once for each.
"$map" -n 2 "$bare" "$folder" >/dev/null
"$map" -n 2 "$kaldex" "$folder" >/dev/null
ratios=""
i=0
while [ "$i" -lt "$rounds" ]; do
    b=$("$map" -n "$runs" "$bare" "$folder")
    k=$("$map" -n "$runs" "$kaldex" "$folder")
    echo "$b"
    echo "$k"
    ratios="$ratios$(echo "$b" | median_ms) $(echo "$k" | median_ms)
"
    i=$((i + 1))
done
printf '%s' "$ratios" | awk '{ printf "%.4f %s %s\n", $2 / $1, $1, $2 }' | sort -n |
    awk '{ r[NR] = $1; b[NR] = $2; k[NR] = $3 }
    END {
        m = int((NR + 1) / 2)
        printf "kaldex / bare window: %.2fx, the median of %d rounds (%.2fx to %.2fx); goal: at most 1.3x\n", r[m], NR, r[1], r[NR]
    }'
