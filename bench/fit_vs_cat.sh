#!/usr/bin/env bash
# How far kaldex-fit is from merely copying its input: times, in one run, `cat > file`, a C
# open/read/close loop and `kaldex-fit -o` over the same synthetic 512-point curves of a
# paraboloid tip with 0.5 nm of noise (old layout), for 5,000 files (made once, reused
# afterwards), and prints the peak memory of each. Goal: kaldex-fit within 2x of cat, peak
# memory under 64 MB.
#   bench/fit_vs_cat.sh [BUILD-DIR]        (default: build/)
#   KALDEX_BENCH_COUNTS="1000 20000" bench/fit_vs_cat.sh     other sizes
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
mk=$build/tools/kaldex-mkcurve
fit=$build/tools/kaldex-fit
counts=${KALDEX_BENCH_COUNTS:-5000}
work=${TMPDIR:-/tmp}/kaldex-fit-vs-cat
runs=${KALDEX_BENCH_RUNS:-5}

. "$top/bench/compare_lib.sh"
need_tools "$mk" "$fit"
mkdir -p "$work"
build_readloop "$work"

for count in $counts; do
  dir=$work/n$count
  make_files "$dir" "$count" "$mk" --model paraboloid --radius 5000 --modulus 5000 \
    --travel 1500 --contact-point 650 --noise-nm 0.5 --tilt 0.005 --pull-off 3 --points 512
  out=$work/out$count
  mkdir -p "$out"
  echo
  echo "== $count files of 512 points ($(du -sh "$dir" | cut -f1) of input)"
  cd "$dir"
  fitargs="--model paraboloid --radius 5000 --spring-constant 0.05"
  declare -A cmd=(
    [cat]="cat curve*.001 > '$out/cat.out'"
    [read-loop]="'$readloop' curve*.001"
    [fit-o]="'$fit' $fitargs -o '$out/fit.csv' curve*.001"
  )
  order=(cat read-loop fit-o)
  if command -v hyperfine > /dev/null; then
    args=()
    for n in "${order[@]}"; do args+=(-n "$n" "${cmd[$n]}"); done
    hyperfine --warmup 1 --runs "$runs" --style basic --export-csv "$work/times.csv" "${args[@]}" |
      grep -E '^Benchmark|Time|Range'
    awk -F, -v count="$count" '$1 == "cat" { cat = $2 } $1 == "fit-o" { fit = $2 }
      END { printf "fit-o / cat: %.2fx (goal: at most 2x); %.0f fits a second\n", fit / cat,
            count / fit }' "$work/times.csv"
  else
    for n in "${order[@]}"; do
      echo "-- $n"
      /usr/bin/time -f "%e s wall, %U s user, %S s system" bash -c "${cmd[$n]}"
    done
  fi
  # Every row fitted?
  awk -F, 'NR > 1 && $13 != "ok" { bad++ } END { printf "rows not ok: %d\n", bad + 0 }' \
    "$out/fit.csv"
  printf '%-14s %s\n' "peak memory" "(MB, resident; goal for fit-o: under 64)"
  for n in "${order[@]}"; do printf '  %-12s %s\n' "$n" "$(peak "${cmd[$n]}")"; done
  cd "$work"
  rm -rf "$out"
done
