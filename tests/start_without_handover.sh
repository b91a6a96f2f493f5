#!/bin/sh
# kaldex FOLDER where the folder the copies meet in is not a private one: the start says why on
# standard error and opens its own window (ended here after two seconds).
#   tests/start_without_handover.sh KALDEX
set -u
kaldex=${1:?kaldex}
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
mkdir "$base/kaldex-$(id -u)"
chmod 777 "$base/kaldex-$(id -u)"
TMPDIR=$base XDG_RUNTIME_DIR= QT_QPA_PLATFORM=offscreen timeout 2 "$kaldex" "$base" 2>&1 >/dev/null
exit 0
