#!/usr/bin/env bash
# How far kaldex-convert is from merely reading its input: times `cat` and `kaldex-convert`
# over the same 10,000 synthetic 512-point files (made once, reused afterwards).
#   bench/convert_vs_cat.sh [BUILD-DIR]        (default: build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
mk=$build/tools/kaldex-mkcurve
convert=$build/tools/kaldex-convert
count=${KALDEX_BENCH_FILES:-10000}
dir=${TMPDIR:-/tmp}/kaldex-convert-vs-cat
out=${TMPDIR:-/tmp}/x.csv

for tool in "$mk" "$convert"; do
  [ -x "$tool" ] || { echo "missing $tool: build first" >&2; exit 1; }
done

mkdir -p "$dir"
missing=()
for ((i = 0; i < count; i++)); do
  [ -s "$dir/curve$i.001" ] || missing+=("$dir/curve$i.001")
done
# One run makes them all; files already there are kept.
if [ ${#missing[@]} -eq "$count" ]; then
  "$mk" --points 512 --seed 0 "${missing[@]}"
else
  for f in "${missing[@]}"; do
    i=${f##*/curve}
    "$mk" --points 512 --seed "${i%.001}" "$f"
  done
fi
echo "$count files of 512 points in $dir (${#missing[@]} made now)"

# The names are expanded by the shell inside the timed command: a list of 10,000 paths is too
# long for one argument.
cd "$dir"
cat_cmd="cat curve*.001 > /dev/null"
convert_cmd="'$convert' -o '$out' curve*.001 > /dev/null"
if command -v hyperfine > /dev/null; then
  hyperfine --warmup 1 --runs 5 -n cat "$cat_cmd" -n kaldex-convert "$convert_cmd"
else
  echo "== cat"
  time bash -c "$cat_cmd"
  echo "== kaldex-convert"
  time bash -c "$convert_cmd"
fi
