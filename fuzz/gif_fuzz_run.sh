#!/bin/sh
# Runs the GIF fuzzer for SECONDS (default 60) under AddressSanitizer and UndefinedBehaviorSanitizer,
# with every source file instrumented, from our seed GIFs and the peer GIFs.
#   sh fuzz/gif_fuzz_run.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=build-fuzz
cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVTP_FUZZ=ON \
    -DVTP_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
cmake --build "$dir" -j 2 --target gif_fuzz
corpus="$dir/gif_corpus"
mkdir -p "$corpus"
cp fuzz/gif_seeds/*.gif tests/data/peer-gifs/*.gif "$corpus"/
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$dir/fuzz/gif_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$dir/" "$corpus"
