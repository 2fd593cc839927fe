#!/usr/bin/env bash
# Checks that includes go only downward and never in a circle, builds
# Corvella and runs every test with ctest.
#   ./test.sh          release build (GCC)
#   ./test.sh --asan   AddressSanitizer + UndefinedBehaviorSanitizer build (clang)
#   ./test.sh --tsan   ThreadSanitizer build (clang) of the subsystems below
#                      the user interface and their tests
#   ./test.sh --fuzz   the fuzz targets of every reader (clang, ASan+UBSan),
#                      each run for a short while (CORVELLA_FUZZ_SECONDS,
#                      10 by default) within a memory and a time limit
set -euo pipefail
cd "$(dirname "$0")"
preset=release
[[ "${1:-}" == "--asan" ]] && preset=asan
[[ "${1:-}" == "--tsan" ]] && preset=tsan
[[ "${1:-}" == "--fuzz" ]] && preset=fuzz

scripts/setup.sh
scripts/check_includes.sh
scripts/check_include_circles.sh
if [[ "$preset" == fuzz ]]; then
    cmake --preset fuzz -DCORVELLA_FUZZ_SECONDS="${CORVELLA_FUZZ_SECONDS:-10}" >/dev/null
    cmake --build --preset fuzz -j "$(nproc)" --target fuzz_run
    exit
fi
scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc)" --timeout 300
