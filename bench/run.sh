#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one of them, writing what they print to
# bench/results.md under the machine and the commit they ran on. The only way figures get
# into that file: never copy them by hand.
#
#   bash bench/run.sh [--quick] [--build DIR] [--out FILE]
#
#   --quick   short settings (a few rounds, small notes) to check that everything runs;
#             the file says so, and its figures are not for comparison
#   --build   the Release build folder (default: build-bench)
#   --out     the results file (default: bench/results.md)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-bench"
out="$here/bench/results.md"
quick=0
while [ $# -gt 0 ]; do
    case $1 in
    --quick) quick=1 ;;
    --build) build=$(realpath -m "$2"); shift ;;
    --out) out=$(realpath -m "$2"); shift ;;
    *) echo "usage: bash bench/run.sh [--quick] [--build DIR] [--out FILE]" >&2; exit 2 ;;
    esac
    shift
done

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMIRVAK_BUILD_BENCHMARKS=ON >/dev/null
fi
# A benchmark whose needs the build lacks (X11 development files, Qt Test) has no target;
# the results say so.
known=$(ninja -C "$build" -t targets all 2>/dev/null | sed -n 's/^\([a-z_]*\): .*/\1/p')
has() { grep -qx "$1" <<<"$known"; }
targets="mirvak"
for t in startup_bench startup_floor startup_floor_editor startup_floor_text startup_floor_frame startup_pages idle_bench idle_floor idle_floor_noshm idle_tick save_bench notes_bench find_bench paint_bench watch_bench; do
    if has $t; then targets="$targets $t"; fi
done
# shellcheck disable=SC2086
cmake --build "$build" -j2 --target $targets

if [ $quick = 1 ]; then
    startup_args="--runs 3"
    idle_args="--seconds 3 --runs 1"
    save_args="--sizes 1,64"
    notes_args="--size 1024 --runs 1 --capacity-sizes 64 --capacity-stop 200"
    pages_args="--runs 1"
    paint_args="--size 1024 --rounds 1 --repeats 3"
    find_args="--size 1024 --runs 1"
    watch_args="--rounds 5"
else
    # 45 rounds: on a shared host one start in a few runs slow, and the median of 15
    # moved by some hundredths from one run to the next.
    startup_args="--runs 45"
    idle_args="--seconds 20"
    save_args=""
    notes_args=""
    pages_args="--runs 5"
    paint_args=""
    find_args=""
    watch_args=""
fi

commit=$(git -C "$here" rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
if ! git -C "$here" diff --quiet HEAD -- . ':!bench/results.md' 2>/dev/null; then
    commit="$commit, with uncommitted changes"
fi
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
os=$(sed -n 's/^PRETTY_NAME="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/os-release 2>/dev/null || true)
qt=$(pkg-config --modversion Qt6Core 2>/dev/null || echo unknown)
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[^=]*=//p' "$build/CMakeCache.txt")
compiler="$($compiler --version | head -n 1)"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[^=]*=//p' "$build/CMakeCache.txt")

results=$(mktemp)
trap 'rm -f "$results"' EXIT
{
    echo "# Benchmark results"
    echo
    echo "Written by \`bash bench/run.sh$([ $quick = 1 ] && echo ' --quick')\`; bench/README.md says what each"
    echo "benchmark measures. Regenerate the file instead of editing it."
    echo
    [ $quick = 1 ] && echo "**Quick settings: a check that the benchmarks run, not figures to compare.**" && echo
    echo "- Commit: $commit"
    echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "- Machine: ${cpu:-unknown CPU}, $(nproc) cores, $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo) RAM"
    echo "- System: ${os:-unknown}, Linux $(uname -r), Qt $qt, $compiler, ${build_type:-no build type} build"
    echo "- Load at the start: $(cut -d ' ' -f 1-3 /proc/loadavg)$([ -r /proc/pressure/cpu ] && echo ", CPU pressure $(sed -n 's/^some avg10=\([^ ]*\).*/\1 %/p' /proc/pressure/cpu)")"
} >"$results"

# Runs one benchmark, adding its output to the results; a failing one is noted and the
# others still run.
run() {
    local title=$1
    shift
    echo "== $title" >&2
    local output status=0
    output=$("$@" 2>&1) || status=$?
    printf '%s\n' "$output" >&2
    {
        echo
        echo "## $title"
        echo
        echo '```'
        printf '%s\n' "$output"
        echo '```'
        [ $status = 0 ] || echo "(exited with status $status)"
    } >>"$results"
}

offscreen=(env QT_QPA_PLATFORM=offscreen "QT_LOGGING_RULES=qt.qpa.*=false")
b="$build/bench"
missing() { printf '\n## %s\n\nNot built: %s.\n' "$1" "$2" >>"$results"; }
if has startup_bench; then
    # shellcheck disable=SC2086
    run "Start-up (bench/startup)" "$b/startup/startup_bench" $startup_args \
        --frame-floor "$b/startup/startup_floor_frame" --alarms 10000 "$build/mirvak" \
        "$b/startup/startup_floor_editor" "$b/startup/startup_floor" "$b/startup/startup_floor_text"
else
    missing "Start-up (bench/startup)" "the X11 development files (libx11-dev) are missing"
fi
if has startup_pages; then
    # shellcheck disable=SC2086
    run "Start-up by page (bench/startup)" "${offscreen[@]}" "$b/startup/startup_pages" $pages_args
else
    missing "Start-up by page (bench/startup)" "Qt Test is missing"
fi
# shellcheck disable=SC2086
run "Idle (bench/idle)" "$b/idle/idle_bench" $idle_args --unmapped "$build/mirvak" "$b/idle/idle_floor_noshm" \
    "$b/idle/idle_floor" "$b/idle/idle_tick"
if has save_bench; then
    # shellcheck disable=SC2086
    run "Save on every key (bench/save)" "${offscreen[@]}" "$b/save/save_bench" $save_args
else
    missing "Save on every key (bench/save)" "Qt Test is missing"
fi
if has notes_bench; then
    # shellcheck disable=SC2086
    run "Large notes (bench/notes)" "${offscreen[@]}" "$b/notes/notes_bench" $notes_args
else
    missing "Large notes (bench/notes)" "Qt Test is missing"
fi
if has find_bench; then
    # shellcheck disable=SC2086
    run "Finding (bench/find)" "${offscreen[@]}" "$b/find/find_bench" $find_args
else
    missing "Finding (bench/find)" "Qt Test is missing"
fi

if has paint_bench; then
    # shellcheck disable=SC2086
    run "Paint transport (bench/paint)" "$b/paint/paint_bench" $paint_args
else
    missing "Paint transport (bench/paint)" "Qt Test or the xcb headers are missing"
fi
# shellcheck disable=SC2086
run "Watch of a file (bench/watch)" "$b/watch/watch_bench" $watch_args

mkdir -p "$(dirname "$out")"
cp "$results" "$out"
echo "results written to $out" >&2
