#!/usr/bin/env bash
# A longer run of the differential fuzzer than the test command's.
# Usage: scripts/fuzz.sh [SECONDS]   (default 3600)
# New inputs go to build/fuzz-long/corpus; a failing input is saved as crash-* here.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=build/fuzz-long
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPEBBLIZE_FUZZER=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target transition_fuzzer
mkdir -p "$build/corpus"
exec "$build/fuzz/transition_fuzzer" -max_total_time="${1:-3600}" -max_len=64 "$build/corpus" fuzz/corpus
