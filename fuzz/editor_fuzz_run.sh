#!/bin/sh
# Runs the scene file and object pack fuzzers for SECONDS each (default 60) under AddressSanitizer
# and UndefinedBehaviorSanitizer, with every source file instrumented, from our seeds.
#   sh fuzz/editor_fuzz_run.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=build-fuzz
cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVTP_FUZZ=ON \
    -DVTP_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
cmake --build "$dir" -j 2 --target scene_fuzz pack_fuzz
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for name in scene pack; do
    corpus="$dir/${name}_corpus"
    mkdir -p "$corpus"
    cp fuzz/${name}_seeds/* "$corpus"/
    "$dir/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$dir/" "$corpus"
done
