#!/bin/bash
# Sorting and finding in a 100,000-row in-memory grid data source, without a
# window: times, memory and the ratios against a tenth of the rows. Builds
# natively (optimised, no sanitizers) into build/bench. Argument: [rows].
set -euo pipefail
cd "$(dirname "$0")/.."
BENCH_DIR="${BUILD_ROOT:-build}/bench"
if [ ! -f "$BENCH_DIR/build.ninja" ]; then
    cmake -S . -B "$BENCH_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BENCH_DIR" --target grid_sort_find_bench >/dev/null
"$BENCH_DIR/tests/grid/grid_sort_find_bench" "${1:-100000}"
