#!/bin/sh
# Builds the calculator fuzz targets with clang (libFuzzer, ASan, UBSan) in their own directory and
# runs each for a fixed number of inputs from the committed corpus.
# Usage: run_fuzz.sh <source root> <build dir> [runs]
# Exit codes: 0 passed, 77 skipped (no clang++), anything else a build failure or a finding.
set -eu

src=$1
out=$2
runs=${3:-${FUZZ_RUNS:-20000}}
seed=${FUZZ_SEED:-1}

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
    echo "fuzz_calc skipped: clang++ not found"
    exit 77
fi

if ! qt_flags=$(pkg-config --cflags Qt6Core) || ! qt_libs=$(pkg-config --libs Qt6Core); then
    echo "fuzz_calc: pkg-config does not know Qt6Core" >&2
    exit 1
fi

mkdir -p "$out"
# Qt is built with reduced relocations, which wants position-independent code.
common="-std=c++17 -g -O1 -fPIC -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
common="$common -I$src -I$src/tests/fuzz"
sanitizers="address,undefined"

echo "fuzz_calc: building with $cxx in $out"
# shellcheck disable=SC2086
"$cxx" $common -fsanitize=fuzzer-no-link,$sanitizers $qt_flags -c "$src/calc/calc_engine.cpp" \
    -o "$out/calc_engine.o"
for target in value keys; do
    # shellcheck disable=SC2086
    "$cxx" $common -fsanitize=fuzzer,$sanitizers $qt_flags "$src/tests/fuzz/fuzz_$target.cpp" \
        "$out/calc_engine.o" $qt_libs -o "$out/fuzz_$target" &
done
wait

status=0
for target in value keys; do
    # A fresh working corpus each time keeps a run reproducible; the committed corpus is read only.
    work="$out/work_$target"
    rm -rf "$work"
    mkdir -p "$work"
    echo "fuzz_calc: fuzz_$target, $runs runs, seed $seed"
    if ! ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
        "$out/fuzz_$target" -runs="$runs" -seed="$seed" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/crash-$target-" \
        "$work" "$src/tests/fuzz/corpus_$target" 2>"$out/fuzz_$target.log"; then
        tail -n 60 "$out/fuzz_$target.log"
        echo "fuzz_calc: fuzz_$target found a fault; the input is saved as $out/crash-$target-*"
        status=1
    else
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)|cov:' "$out/fuzz_$target.log" | tail -n 4
    fi
done
exit $status
