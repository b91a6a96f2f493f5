# Shared by the scripts that compare a tool with cat (source it): tool checks, the C read loop,
# the input files and peak memory.

# Stops unless every argument is an executable: "missing TOOL: build first".
need_tools() {
  local tool
  for tool in "$@"; do
    [ -x "$tool" ] || { echo "missing $tool: build first" >&2; exit 1; }
  done
}

# Sets readloop to a C loop in folder $1 that opens, reads and closes each file it is given:
# what reading the files costs, without writing anything.
build_readloop() {
  readloop=$1/readloop
  [ -x "$readloop" ] && return 0
  cat > "$1/readloop.c" <<'C'
#include <fcntl.h>
#include <unistd.h>
int main(int argc, char** argv) {
    static char buffer[1 << 16];
    for (int i = 1; i < argc; ++i) {
        int fd = open(argv[i], O_RDONLY);
        if (fd < 0) return 1;
        while (read(fd, buffer, sizeof buffer) > 0) {}
        close(fd);
    }
    return 0;
}
C
  cc -O2 -o "$readloop" "$1/readloop.c"
}

# make_files DIR COUNT KALDEX-MKCURVE [OPTION...]: DIR/curve0.001 ... made once, in batches (one
# call per batch: fast, and short command lines), each batch's first seed its first number.
make_files() {
  local dir=$1 count=$2 mk=$3 i j
  shift 3
  mkdir -p "$dir"
  [ -s "$dir/curve$((count - 1)).001" ] && return 0
  for ((i = 0; i < count; i += 2000)); do
    local end=$((i + 2000 < count ? i + 2000 : count)) names=()
    for ((j = i; j < end; j++)); do names+=("$dir/curve$j.001"); done
    "$mk" "$@" --seed "$i" "${names[@]}"
  done
}

peak() {  # peak resident memory in MB of a shell command
  /usr/bin/time -f %M bash -c "$1" 2>&1 >/dev/null | tail -n 1 | awk '{printf "%.1f", $1 / 1024}'
}
