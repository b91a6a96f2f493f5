#!/usr/bin/env bash
# Include arrows run one way: app/ over the window folders over services/ over the printing
# and reports seams over widgets/ over core/. Fails naming each file and include that points
# the wrong way.
set -euo pipefail
cd "$(dirname "$0")/.."

window_folders=(browse graph subtraction measurelog help analysis statistics fitting maps)
# Seams the windows draw and report through; they sit below services/.
seam_folders=(printing reports)
status=0

# Prints "file:line: include" for each include of the given pattern in the given folders.
offending() {
    local pattern=$1
    shift
    local dirs=()
    for d in "$@"; do [ -d "$d" ] && dirs+=("$d"); done
    [ ${#dirs[@]} -eq 0 ] && return 0
    grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*$pattern" \
        "${dirs[@]}" || true
}

report() {
    local rule=$1 found=$2
    [ -z "$found" ] && return 0
    echo "layer check: $rule" >&2
    echo "$found" | sed 's/^/  /' >&2
    status=1
}

for folder in "${window_folders[@]}"; do
    others=()
    for other in app "${window_folders[@]}"; do [ "$other" != "$folder" ] && others+=("$other"); done
    pattern="\"($(IFS='|'; echo "${others[*]}"))/"
    report "$folder/ includes app/ or another window folder" "$(offending "$pattern" "$folder")"
done

windows="\"(app|$(IFS='|'; echo "${window_folders[*]}"))/"
report "services/, widgets/ or a seam include app/ or a window folder" \
    "$(offending "$windows" services widgets "${seam_folders[@]}")"
report "a seam includes services/" "$(offending '"services/' "${seam_folders[@]}")"
report "widgets/ includes a seam" "$(offending "\"($(IFS='|'; echo "${seam_folders[*]}"))/" widgets)"
report "widgets/ includes services/" "$(offending '"services/' widgets)"
report "core/ includes a Qt header" "$(offending '<Q' core)"
report "core/ includes a header above it" \
    "$(offending "\"(widgets|services|app|$(IFS='|'; echo "${window_folders[*]} ${seam_folders[*]}" | tr ' ' '|'))/" core)"

[ $status -eq 0 ] && echo "layer check: include arrows run one way"
exit $status
