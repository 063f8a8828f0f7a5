#!/bin/bash
# Tall in-memory data source: alternating reads of the heading row and of row
# 99,900 of 100,000 against reads of two neighbouring rows. Builds natively
# (optimised, no sanitizers) into build/bench. Arguments: [rows] [reads].
set -euo pipefail
cd "$(dirname "$0")/.."
BENCH_DIR="${BUILD_ROOT:-build}/bench"
if [ ! -f "$BENCH_DIR/build.ninja" ]; then
    cmake -S . -B "$BENCH_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BENCH_DIR" --target grid_mem_rows_bench >/dev/null
"$BENCH_DIR/tests/grid/grid_mem_rows_bench" "${1:-100000}" "${2:-200000}"
