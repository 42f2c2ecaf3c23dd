#!/usr/bin/env bash
# Builds a fuzz target over resource files (the reader's by default, or the
# window-opening path's) with clang in its own build folder and runs it for a
# bounded time (SECONDS, 20 by default; the run ends at most 5 seconds after
# it), seeded with the resource files that build compiles.
#   tools/fuzz_resource_files.sh BUILD_FOLDER [SECONDS] [TARGET]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${2:-20}
target=${3:-fuzz_resource_files}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DZORV_SANITIZE=ON -DZORV_TESTS=OFF -DZORV_FUZZERS=ON >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
fi
cmake --build "$build" --target "$target" resource_files -j 2
corpus=$build/${target}_corpus
rm -rf "$corpus"
mkdir -p "$corpus"
cp "$build"/bin/*.rsrc "$build"/bin/*.ezad "$corpus"/
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tools/lsan.supp}
export ZORV_HEADLESS=1
cd "$build"
# libFuzzer looks at the total time only between inputs, after it has run
# every seed; a slow target would run far past it. The run is interrupted a
# few seconds after the bound, which ends it as a pass (a fault found before
# still fails it).
exec timeout --signal=INT --kill-after=10 "$((seconds + 5))" \
  "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -interrupted_exitcode=0 -print_final_stats=1 "$corpus"
