#!/usr/bin/env bash
# kaldex-fit over one force volume against `gzip -1` of the same bytes: a 64 x 64 grid of
# paraboloid curves of 1024 + 1024 four-byte samples with 0.5 nm of noise (about 34 MB, made
# once, reused afterwards). Times both, checks every row fitted and prints the peak memory.
# Goal: kaldex-fit no slower than gzip -1, peak memory under 64 MiB.
#   bench/map_vs_gzip.sh [BUILD-DIR]        (default: build/)
#   KALDEX_BENCH_MAP=128x128 bench/map_vs_gzip.sh     another grid
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
mk=$build/tools/kaldex-mkcurve
fit=$build/tools/kaldex-fit
grid=${KALDEX_BENCH_MAP:-64x64}
work=${TMPDIR:-/tmp}/kaldex-map-vs-gzip
runs=${KALDEX_BENCH_RUNS:-5}

. "$top/bench/compare_lib.sh"
need_tools "$mk" "$fit"
command -v gzip > /dev/null || { echo "missing gzip" >&2; exit 1; }
mkdir -p "$work"
map=$work/map$grid.000
[ -s "$map" ] || "$mk" --model paraboloid --radius 5000 --modulus 5000 --travel 1500 \
  --contact-point 650 --noise-nm 0.5 --tilt 0.005 --pull-off 3 --points 1024 --newer --bytes 4 \
  --map "$grid" "$map"
out=$work/out
mkdir -p "$out"
echo "== a $grid force volume ($(du -sh "$map" | cut -f1)), $(nproc) cores"
fitargs="--model paraboloid --radius 5000 --spring-constant 0.05"
declare -A cmd=(
  [gzip-1]="gzip -1 -c '$map' > '$out/map.gz'"
  [fit-o]="'$fit' $fitargs -o '$out/fit.csv' '$map'"
)
order=(gzip-1 fit-o)
if command -v hyperfine > /dev/null; then
  args=()
  for n in "${order[@]}"; do args+=(-n "$n" "${cmd[$n]}"); done
  hyperfine --warmup 1 --runs "$runs" --style basic --export-csv "$work/times.csv" "${args[@]}" |
    grep -E '^Benchmark|Time|Range'
  awk -F, '$1 == "gzip-1" { gz = $2 } $1 == "fit-o" { fit = $2 }
    END { printf "fit-o / gzip -1: %.2fx (goal: at most 1x)\n", fit / gz }' "$work/times.csv"
else
  # The best of the runs of each: the least disturbed by whatever else the machine does.
  for n in "${order[@]}"; do
    best=
    for ((i = 0; i < runs; i++)); do
      t=$( { /usr/bin/time -f "%e %U %S" bash -c "${cmd[$n]}" > /dev/null; } 2>&1 | tail -n 1)
      if [ -z "$best" ] || awk -v a="${t%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
        best=$t
      fi
    done
    read -r wall user system <<< "$best"
    printf '%-8s best of %d: %s s wall, %s s user, %s s system\n' "$n" "$runs" "$wall" "$user" \
      "$system"
    eval "best_${n//-/_}=$wall"
  done
  awk -v fit="$best_fit_o" -v gz="$best_gzip_1" \
    'BEGIN { printf "fit-o / gzip -1: %.2fx (goal: at most 1x)\n", fit / gz }'
fi
# Every row fitted? The file names hold a comma, so the status is counted from the row's end.
awk -F, 'NR > 1 && $(NF - 22) != "ok" { bad++ } END { printf "rows: %d, not ok: %d\n", NR - 1,
  bad + 0 }' "$out/fit.csv"
printf '%-14s %s\n' "peak memory" "(MB, resident; goal for fit-o: under 64 MiB)"
for n in "${order[@]}"; do printf '  %-12s %s\n' "$n" "$(peak "${cmd[$n]}")"; done
rm -rf "$out"
