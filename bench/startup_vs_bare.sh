#!/bin/sh
# Start-up of kaldex against a bare Qt window with a list, each timed from its start to the map
# event of its first window (bench/startup_map.cpp), under a private X server.
#   bench/startup_vs_bare.sh BUILD_DIR [FOLDER] [RUNS]
set -eu
build=${1:?build folder}
folder=${2:-$(dirname "$0")/../samples}
runs=${3:-20}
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
run() {
    if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}
# Warm the page cache and the font cache once for each.
run "$map" -n 2 "$bare" "$folder" >/dev/null
run "$map" -n 2 "$kaldex" "$folder" >/dev/null
b=$(run "$map" -n "$runs" "$bare" "$folder")
k=$(run "$map" -n "$runs" "$kaldex" "$folder")
echo "$b"
echo "$k"
bm=$(echo "$b" | sed 's/.*median \([0-9.]*\) ms.*/\1/')
km=$(echo "$k" | sed 's/.*median \([0-9.]*\) ms.*/\1/')
awk -v k="$km" -v b="$bm" 'BEGIN { printf "kaldex / bare window: %.2fx (goal: at most 1.3x)\n", k / b }'
