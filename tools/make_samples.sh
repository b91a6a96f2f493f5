#!/usr/bin/env bash
# Regenerates the sample folder: synthetic force curves of a few cantilevers and scales, and
# one height image that is not a force curve. The files are deterministic.
#   tools/make_samples.sh [PATH-TO-kaldex-mkcurve]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mk=${1:-$top/build/tools/kaldex-mkcurve}
if [ ! -x "$mk" ]; then
  echo "kaldex-mkcurve not found at $mk; build first or give its path" >&2
  exit 1
fi
out=$top/samples
mkdir -p "$out"

curve() {  # name, then kaldex-mkcurve options
  local name=$1
  shift
  "$mk" "$@" "$out/$name"
}

# Stiff cantilever on silica: hard contact, modest adhesion; 550 nm travel.
silica=(--points 512 --slope 200 --contact 0.25 --forcecal 4096 --piezo-size 20
  --yarg 40 --feedback 2.5 --attenuation 1)
curve silica01.001 "${silica[@]}" --seed 101 --adhesion 0.08 --noise 0.003
curve silica01.002 "${silica[@]}" --seed 102 --adhesion 0.12 --noise 0.003
curve silica01.003 "${silica[@]}" --seed 103 --adhesion 0.05 --noise 0.004
curve silica01.004 "${silica[@]}" --seed 104 --adhesion 0.15 --noise 0.003

# Mica, 256 points per trace, 275 nm travel.
mica=(--points 256 --slope 300 --contact 0.3 --forcecal 2048 --piezo-size 20
  --yarg 20 --feedback 2 --attenuation 1)
curve mica02.001 "${mica[@]}" --seed 201 --adhesion 0.10 --noise 0.004
curve mica02.002 "${mica[@]}" --seed 202 --adhesion 0.20 --noise 0.004
curve mica02.003 "${mica[@]}" --seed 203 --adhesion 0.03 --noise 0.005

# Soft, sticky polymer film: shallow contact slope, deep adhesion; attenuation 2.
polymer=(--points 512 --slope 90 --contact 0.4 --forcecal 4096 --piezo-size 10
  --yarg 40 --feedback 2.5 --attenuation 2)
curve polymer3.001 "${polymer[@]}" --seed 301 --adhesion 0.35 --noise 0.004
curve polymer3.002 "${polymer[@]}" --seed 302 --adhesion 0.28 --noise 0.005

# Glass with a short scan of 128 points; attenuation 16.
glass=(--points 128 --slope 400 --contact 0.3 --forcecal 8192 --piezo-size 5
  --yarg 5 --feedback 4 --attenuation 16)
curve glass04.001 "${glass[@]}" --seed 401 --adhesion 0.10 --noise 0.004
curve glass04.002 "${glass[@]}" --seed 402 --adhesion 0.18 --noise 0.004

# A cell: soft, noisy, long contact region.
curve cells05.001 --points 256 --slope 120 --contact 0.5 --forcecal 4096 --piezo-size 20 \
  --yarg 10 --feedback 2.5 --attenuation 1 --seed 501 --adhesion 0.06 --noise 0.008

# Today's layout: polystyrene beads on a soft cantilever. A 6.13-style file of 1024 slots with
# 948 valid samples and a Z sensor channel before the deflection; a 4096-sample file of 2-byte
# data; and one of 4-byte data. 1000 nm ramps; deflection of a few tens of nm.
newer=(--newer --contact 0.3 --baseline -0.02 --adhesion 0.05 --noise 0.002 --deflsens 5
  --spring 0.06)
curve bead07.000 "${newer[@]}" --points 948 --slots 1024 --zsensor --slope 90 --seed 701
curve bead07.001 "${newer[@]}" --points 4096 --slope 22 --seed 702
curve bead07.002 "${newer[@]}" --points 4096 --slope 22 --bytes 4 --spring 0.35 --seed 703

# A height image saved in the same folder: not a force curve.
curve image01.002 --image --seed 7
