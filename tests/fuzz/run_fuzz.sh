#!/bin/sh
# Builds a group of fuzz targets with clang (libFuzzer, ASan, UBSan) in their own directory and
# runs each for a fixed number of inputs from the committed corpus.
# Usage: [FUZZ_GROUP=calc|line_file] run_fuzz.sh <source root> <build dir> [runs]
#   calc       the calculator engine: fuzz_value, fuzz_keys (the default)
#   line_file  the line-file reader and encoder with the 1251 code page: fuzz_line_file
# Exit codes: 0 passed, 77 skipped (no clang++), anything else a build failure or a finding.
set -eu

src=$1
out=$2
runs=${3:-${FUZZ_RUNS:-20000}}
seed=${FUZZ_SEED:-1}
group=${FUZZ_GROUP:-calc}

case $group in
calc)
    sources="calc/calc_engine.cpp"
    targets="value keys"
    ;;
line_file)
    sources="text/code_page_1251.cpp text/line_format.cpp"
    targets="line_file"
    ;;
*)
    echo "run_fuzz.sh: unknown FUZZ_GROUP $group" >&2
    exit 2
    ;;
esac
name=fuzz_$group

cxx=${FUZZ_CXX:-}
if [ -z "$cxx" ]; then
    for candidate in clang++ clang++-14; do
        if command -v "$candidate" >/dev/null 2>&1; then
            cxx=$candidate
            break
        fi
    done
fi
if [ -z "$cxx" ]; then
    echo "$name skipped: clang++ not found"
    exit 77
fi

if ! qt_flags=$(pkg-config --cflags Qt6Core) || ! qt_libs=$(pkg-config --libs Qt6Core); then
    echo "$name: pkg-config does not know Qt6Core" >&2
    exit 1
fi

mkdir -p "$out"
# Qt is built with reduced relocations, which wants position-independent code.
common="-std=c++17 -g -O1 -fPIC -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
common="$common -I$src -I$src/tests/fuzz"
sanitizers="address,undefined"

echo "$name: building with $cxx in $out"
objects=
for source in $sources; do
    object="$out/$(basename "$source" .cpp).o"
    # shellcheck disable=SC2086
    "$cxx" $common -fsanitize=fuzzer-no-link,$sanitizers $qt_flags -c "$src/$source" -o "$object"
    objects="$objects $object"
done
pids=
for target in $targets; do
    # shellcheck disable=SC2086
    "$cxx" $common -fsanitize=fuzzer,$sanitizers $qt_flags "$src/tests/fuzz/fuzz_$target.cpp" \
        $objects $qt_libs -o "$out/fuzz_$target" &
    pids="$pids $!"
done
for pid in $pids; do
    wait "$pid"
done

status=0
for target in $targets; do
    # A fresh working corpus each time keeps a run reproducible; the committed corpus is read only.
    work="$out/work_$target"
    rm -rf "$work"
    mkdir -p "$work"
    echo "$name: fuzz_$target, $runs runs, seed $seed"
    if ! ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
        "$out/fuzz_$target" -runs="$runs" -seed="$seed" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/crash-$target-" \
        "$work" "$src/tests/fuzz/corpus_$target" 2>"$out/fuzz_$target.log"; then
        tail -n 60 "$out/fuzz_$target.log"
        echo "$name: fuzz_$target found a fault; the input is saved as $out/crash-$target-*"
        status=1
    else
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)|cov:' "$out/fuzz_$target.log" | tail -n 4
    fi
done
exit $status
