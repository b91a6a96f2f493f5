#!/usr/bin/env bash
# KALDEX set-up, build, run and test.
#   ./build.sh run [FOLDER]   install what is missing, build, start KALDEX on FOLDER (samples/)
#   ./build.sh test           install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD
jobs=$(nproc 2>/dev/null || echo 2)

packages=(g++ clang cmake ninja-build make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-x11-0 qt6-qpa-plugins
  fonts-dejavu-core fonts-liberation xvfb xauth x11-utils imagemagick)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_main() {
  cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$top/build" -j "$jobs"
}

# Core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, with clang so the
# same build carries the fuzz target.
build_checked() {
  cmake -S "$top" -B "$top/build-checked" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKALDEX_GUI=OFF -DKALDEX_BENCH=OFF \
    -DKALDEX_SANITIZE=ON -DKALDEX_FUZZ=ON >/dev/null
  cmake --build "$top/build-checked" -j "$jobs"
}

case "${1:-}" in
  run)
    install_missing
    build_main
    folder=${2:-$top/samples}
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      exec "$top/build/kaldex" "$folder"
    else
      echo "No display: starting KALDEX under a virtual display (xvfb-run)."
      exec xvfb-run -a -s "-screen 0 1280x1024x24" "$top/build/kaldex" "$folder"
    fi
    ;;
  test)
    install_missing
    build_main
    build_checked
    status=0
    log=$(mktemp)
    (cd "$top/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs") 2>&1 | tee "$log" || status=1
    echo "== core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    (cd "$top/build-checked" && ctest --output-on-failure -j "$jobs") 2>&1 | tee -a "$log" || status=1
    echo "== fuzzing the force-file reader for ${KALDEX_FUZZ_SECONDS:-60} s"
    mkdir -p "$top/build-checked/corpus"
    cp "$top"/samples/* "$top"/fuzz/corpus/* "$top/build-checked/corpus/" 2>/dev/null || true
    "$top/build-checked/fuzz/fuzz_forcefile" -max_total_time="${KALDEX_FUZZ_SECONDS:-60}" \
      -max_len=20000 -print_final_stats=1 "$top/build-checked/corpus" > "$top/build-checked/fuzz.log" 2>&1 \
      || { status=1; tail -n 40 "$top/build-checked/fuzz.log"; }
    grep -E '^Done|stat::number_of_executed_units' "$top/build-checked/fuzz.log" || true
    # One closing line for both test runs.
    total=$(grep -Eo 'tests failed out of [0-9]+' "$log" | awk '{s += $5} END {print s + 0}')
    failed=$(grep -Eo '[0-9]+ tests failed out of' "$log" | awk '{s += $1} END {print s + 0}')
    rm -f "$log"
    [ "$failed" -eq 0 ] || status=1
    echo "$((total - failed)) passed, $failed failed"
    exit $status
    ;;
  *)
    echo "usage: $0 run [FOLDER] | test" >&2
    exit 2
    ;;
esac
