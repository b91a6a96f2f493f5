#!/usr/bin/env bash
# How far kaldex-convert is from merely copying its input: times, in one run, `cat > file`, a C
# open/read/close loop, `kaldex-convert -o` and `kaldex-convert --each` over the same synthetic
# 512-point files, for 1,000, 10,000 and 50,000 files (made once, reused afterwards), and
# prints the peak memory of each.
#   bench/convert_vs_cat.sh [BUILD-DIR]        (default: build/)
#   KALDEX_BENCH_COUNTS="1000 10000" bench/convert_vs_cat.sh     fewer sizes
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
mk=$build/tools/kaldex-mkcurve
convert=$build/tools/kaldex-convert
counts=${KALDEX_BENCH_COUNTS:-1000 10000 50000}
work=${TMPDIR:-/tmp}/kaldex-convert-vs-cat
runs=${KALDEX_BENCH_RUNS:-5}

. "$top/bench/compare_lib.sh"
need_tools "$mk" "$convert"
mkdir -p "$work"
build_readloop "$work"

for count in $counts; do
  dir=$work/n$count
  make_files "$dir" "$count" "$mk" --points 512
  out=$work/out$count
  rm -rf "$out" && mkdir -p "$out/each"
  echo
  echo "== $count files of 512 points ($(du -sh "$dir" | cut -f1) of input)"
  # The names are expanded by the shell inside each timed command.
  cd "$dir"
  declare -A cmd=(
    [cat]="cat curve*.001 > '$out/cat.out'"
    [read-loop]="'$readloop' curve*.001"
    [convert-o]="'$convert' -o '$out/all.csv' curve*.001"
    [convert-each]="'$convert' --each --quiet -d '$out/each' curve*.001"
  )
  order=(cat read-loop convert-o convert-each)
  # Twice: writing new files (the outputs removed before each run) and replacing the outputs of
  # the run before. Replacing costs both alike on ext4: the old file's pages are freed and the new
  # one's writeback is started when it takes the old one's place (cat: at open and close).
  for mode in new replacing; do
    echo "-- $mode output files"
    prepare=":"
    [ "$mode" = new ] && prepare="rm -rf '$out' && mkdir -p '$out/each'"
    if command -v hyperfine > /dev/null; then
      args=()
      for n in "${order[@]}"; do args+=(-n "$n" "${cmd[$n]}"); done
      hyperfine --warmup 1 --runs "$runs" --style basic --prepare "$prepare" \
        --export-csv "$work/times.csv" "${args[@]}" | grep -E '^Benchmark|Time|Range'
      awk -F, '$1 == "cat" { cat = $2 } $1 == "convert-o" { conv = $2 }
        END { printf "convert-o / cat: %.2fx (goal: at most 1.2x)\n", conv / cat }' "$work/times.csv"
    else
      for n in "${order[@]}"; do
        bash -c "$prepare"
        echo "-- $n"
        /usr/bin/time -f "%e s wall, %U s user, %S s system" bash -c "${cmd[$n]}"
      done
    fi
  done
  printf '%-14s %s\n' "peak memory" "(MB, resident)"
  for n in "${order[@]}"; do printf '  %-12s %s\n' "$n" "$(peak "${cmd[$n]}")"; done
  cd "$work"
  rm -rf "$out"
done
