#!/bin/sh
# Builds every fuzzer with clang and runs each for SECONDS (default 60) from its seeds:
# fuzz/NAME_seeds/ when present (and the peer GIFs for the GIF reader).
#   sh fuzz/run_all.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=build-fuzz
cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVTP_FUZZ=ON \
    -DVTP_BUILD_BENCH=OFF -DVTP_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
targets=$(cd fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$dir" -j "$(nproc)" --target $targets
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in $targets; do
    corpus="$dir/${t}_corpus"
    mkdir -p "$corpus"
    name=${t%_fuzz}
    [ -d "fuzz/${name}_seeds" ] && cp fuzz/"${name}"_seeds/* "$corpus"/
    [ "$name" = gif ] && cp tests/data/peer-gifs/*.gif "$corpus"/
    echo "fuzzing $t for $seconds s"
    "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$dir/$t-" "$corpus" 2>"$dir/$t.log" || { tail -40 "$dir/$t.log"; exit 1; }
    tail -1 "$dir/$t.log"
done
