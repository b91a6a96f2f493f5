#!/usr/bin/env bash
# KALDEX set-up, build, run and test.
#   ./build.sh run [FOLDER]   install what is missing, build, start KALDEX on FOLDER (samples/)
#   ./build.sh test           install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD
jobs=$(nproc 2>/dev/null || echo 2)

packages=(g++ clang clang-format cmake ninja-build make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-x11-0 qt6-qpa-plugins
  fonts-dejavu-core fonts-liberation xvfb xauth x11-utils imagemagick poppler-utils)
# For checking the installed tree and building and checking the Debian package.
packages+=(desktop-file-utils shared-mime-info dpkg-dev file appstream lintian)
# Plots of the fit views, and their SVG export.
packages+=(qt6-charts-dev qt6-svg-dev libqt6opengl6-dev)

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

# A Release build of the programs, as a distribution makes it: its optimiser's warnings are seen
# too. The tests are built once, in the checked build; the benchmarks only for `test`.
build_main() {
  local bench=$1
  cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALDEX_WERROR=ON \
    -DKALDEX_PCH=ON -DKALDEX_TESTS=OFF -DKALDEX_BENCH="$bench" >/dev/null
  cmake --build "$top/build" -j "$jobs"
}

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer (the windows offscreen), with
# clang so the same build carries the fuzz targets; -O1 (the tests' own code -O0) and line tables
# keep it quick to build while the reports still name lines.
build_checked() {
  cmake -S "$top" -B "$top/build-checked" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DKALDEX_TEST_COMPILE_OPTIONS=-O0 \
    -DCMAKE_CXX_COMPILER=clang++ -DKALDEX_GUI=ON -DKALDEX_BENCH=OFF \
    -DKALDEX_SANITIZE=ON -DKALDEX_FUZZ=ON -DKALDEX_WERROR=ON -DKALDEX_PCH=ON >/dev/null
  cmake --build "$top/build-checked" -j "$jobs"
}

# The project's own sources must match .clang-format (clang-format 14).
check_format() {
  git ls-files -- '*.h' '*.cpp' | xargs clang-format --dry-run --Werror
}

# Installs into a temporary prefix and checks the tree, then builds the Debian package and
# checks its file list and, with lintian, the package.
check_install() {
  local build=$1 prefix status=0 b
  prefix=$(mktemp -d)
  cmake --install "$build" --prefix "$prefix" > /dev/null || return 1
  for b in "$prefix"/bin/*; do
    b=$(basename "$b")
    "$prefix/bin/$b" --version | grep -q "^$b [0-9]" || { echo "installed $b: no --version"; status=1; }
    [ -s "$prefix/share/man/man1/$b.1.gz" ] || { echo "installed $b: no man page"; status=1; }
  done
  [ -x "$prefix/bin/kaldex" ] || { echo "kaldex is not installed"; status=1; }
  if ldd "$prefix"/bin/* | grep -q "not found"; then echo "installed programs miss libraries"; status=1; fi
  for f in share/applications/kaldex.desktop share/icons/hicolor/scalable/apps/kaldex.svg \
    share/icons/hicolor/256x256/apps/kaldex.png share/mime/packages/kaldex.xml \
    share/metainfo/org.kaldex.kaldex.metainfo.xml share/doc/kaldex/copyright \
    share/doc/kaldex/changelog.Debian.gz share/doc/kaldex/README.md; do
    [ -s "$prefix/$f" ] || { echo "missing from the installed tree: $f"; status=1; }
  done
  if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/kaldex.desktop" || status=1
  fi
  if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.kaldex.kaldex.metainfo.xml" \
      > /dev/null || { echo "the AppStream metainfo does not validate"; status=1; }
  fi
  file "$prefix/share/icons/hicolor/256x256/apps/kaldex.png" | grep -q "256 x 256" \
    || { echo "the PNG icon is not 256 x 256"; status=1; }
  if command -v update-mime-database > /dev/null; then
    update-mime-database "$prefix/share/mime" > /dev/null 2>&1 || status=1
    if command -v xdg-mime > /dev/null; then
      [ "$(XDG_DATA_DIRS="$prefix/share:/usr/share" xdg-mime query filetype "$top/samples/mica02.001")" \
        = application/x-kaldex-force-curve ] || { echo "xdg-mime does not know a force file"; status=1; }
    else
      grep -aq 'Force file list' "$prefix/share/mime/magic" || { echo "no MIME magic rule"; status=1; }
    fi
  fi
  rm -rf "$prefix"
  (cd "$build" && cpack -G DEB > /dev/null) || { echo "cpack -G DEB failed"; return 1; }
  local deb list
  deb=$(ls -t "$build"/kaldex_*.deb | head -n 1)
  list=$(dpkg-deb -c "$deb")
  for f in ./usr/bin/kaldex ./usr/bin/kaldex-convert ./usr/bin/kaldex-mkcurve \
    ./usr/share/applications/kaldex.desktop ./usr/share/mime/packages/kaldex.xml \
    ./usr/share/icons/hicolor/256x256/apps/kaldex.png \
    ./usr/share/metainfo/org.kaldex.kaldex.metainfo.xml ./usr/share/doc/kaldex/copyright \
    ./usr/share/doc/kaldex/changelog.Debian.gz; do
    grep -q " $f\$" <<< "$list" || { echo "$deb lacks $f"; status=1; }
  done
  # Every program has its man page, gzipped.
  for b in $(grep -o ' \./usr/bin/[^/]*$' <<< "$list" | sed 's|.*/||'); do
    grep -q " ./usr/share/man/man1/$b.1.gz\$" <<< "$list" || { echo "$deb: no man page for $b"; status=1; }
  done
  dpkg-deb -f "$deb" Depends | grep -q libqt6 || { echo "$deb: no Qt dependency derived"; status=1; }
  if command -v lintian > /dev/null; then
    local findings lintian_status=0
    findings=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
    grep -v 'running with root privileges' <<< "$findings" || true
    [ "$lintian_status" -eq 0 ] || { echo "lintian finds errors in $deb"; status=1; }
  fi
  echo "installed tree and $(basename "$deb") checked"
  return $status
}

# A step's heading, with the time spent so far, so a slow step shows in the log.
step() { echo "== $* (${SECONDS} s in)"; }

case "${1:-}" in
  run)
    install_missing
    build_main OFF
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
    step "layers and format"
    tools/check_layers.sh
    check_format
    step "the Release build"
    build_main ON
    step "the sanitizer build"
    build_checked
    status=0
    log=$(mktemp)
    step "core and window tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    (cd "$top/build-checked" && QT_QPA_PLATFORM=offscreen \
      LSAN_OPTIONS="suppressions=$top/tests/lsan-qt.supp" ctest --output-on-failure -j "$jobs") 2>&1 | tee "$log" || status=1
    step "the installed tree and the Debian package"
    check_install "$top/build" 2>&1 | tee -a "$log" || status=1
    fuzz_seconds=${KALDEX_FUZZ_SECONDS:-30}
    reader_seconds=$(( fuzz_seconds * 2 / 3 ))
    header_seconds=$(( fuzz_seconds - reader_seconds ))
    step "fuzzing the force-file reader for $reader_seconds s"
    mkdir -p "$top/build-checked/corpus" "$top/build-checked/corpus-header"
    cp "$top"/samples/* "$top"/fuzz/corpus/* "$top/build-checked/corpus/" 2>/dev/null || true
    "$top/build-checked/fuzz/fuzz_forcefile" -max_total_time="$reader_seconds" \
      -max_len=20000 -dict="$top/fuzz/forcefile.dict" -print_final_stats=1 \
      "$top/build-checked/corpus" > "$top/build-checked/fuzz.log" 2>&1 \
      || { status=1; tail -n 40 "$top/build-checked/fuzz.log"; }
    grep -E '^Done|stat::number_of_executed_units' "$top/build-checked/fuzz.log" || true
    # Large headers from short recipes; a header that takes seconds to read is a failure.
    step "fuzzing the reader with large headers for $header_seconds s"
    cp "$top"/fuzz/corpus_header/* "$top/build-checked/corpus-header/"
    "$top/build-checked/fuzz/fuzz_header" -max_total_time="$header_seconds" -timeout=10 \
      -max_len=4096 -dict="$top/fuzz/forcefile.dict" -print_final_stats=1 \
      "$top/build-checked/corpus-header" > "$top/build-checked/fuzz-header.log" 2>&1 \
      || { status=1; tail -n 40 "$top/build-checked/fuzz-header.log"; }
    grep -E '^Done|stat::number_of_executed_units' "$top/build-checked/fuzz-header.log" || true
    instance_seconds=$(( fuzz_seconds / 3 + 1 ))
    step "fuzzing the single-instance request reader for $instance_seconds s"
    "$top/build-checked/fuzz/fuzz_instance_message" -max_total_time="$instance_seconds" \
      -max_len=20000 -print_final_stats=1 > "$top/build-checked/fuzz-instance.log" 2>&1 \
      || { status=1; tail -n 40 "$top/build-checked/fuzz-instance.log"; }
    grep -E '^Done' "$top/build-checked/fuzz-instance.log" || true
    # One closing line for the test run.
    total=$(grep -Eo 'tests failed out of [0-9]+' "$log" | awk '{s += $5} END {print s + 0}')
    failed=$(grep -Eo '[0-9]+ tests failed out of' "$log" | awk '{s += $1} END {print s + 0}')
    rm -f "$log"
    [ "$failed" -eq 0 ] || status=1
    echo "$((total - failed)) passed, $failed failed, in ${SECONDS} s"
    exit $status
    ;;
  *)
    echo "usage: $0 run [FOLDER] | test" >&2
    exit 2
    ;;
esac
