#!/bin/sh
# The force-file fuzz target keeps its scratch files in a folder of its own under TMPDIR, made
# private, and leaves nothing behind when it ends by itself or is stopped by SIGTERM or SIGINT.
#   fuzz/scratch_check.sh FUZZ_FORCEFILE_BINARY
set -u
target=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() {
  echo "scratch_check: $*" >&2
  cat "$work/log" >&2 2>/dev/null
  exit 1
}
mkdir "$work/corpus" "$work/tmp"
printf '\\*Force file list\r\n\\Data type: FORCE\r\n' >"$work/corpus/seed"
left() { ls -A "$work/tmp"; }

TMPDIR="$work/tmp" "$target" -runs=50 "$work/corpus" >"$work/log" 2>&1 || fail "the run failed"
[ -z "$(left)" ] || fail "a run that ended left: $(left)"

for sig in TERM INT; do
  TMPDIR="$work/tmp" "$target" -max_total_time=120 "$work/corpus" >"$work/log" 2>&1 &
  pid=$!
  tries=0
  while [ -z "$(left)" ] && [ $tries -lt 600 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  folder=$(left)
  [ -n "$folder" ] || { kill -KILL $pid; fail "no scratch folder under TMPDIR"; }
  [ "$(stat -c %a "$work/tmp/$folder")" = 700 ] || { kill -KILL $pid; fail "$folder is not private"; }
  kill -$sig $pid
  wait $pid
  [ -z "$(left)" ] || fail "SIG$sig left: $(left) $(ls -A "$work/tmp/$folder")"
  if ls /tmp/kaldex_fuzz_"$pid"_* >/dev/null 2>&1; then fail "SIG$sig left files in /tmp"; fi
done
echo "scratch_check: nothing left behind"
