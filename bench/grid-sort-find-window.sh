#!/bin/bash
# Sorting and finding in a 100,000-row grid window under wine, each sort
# followed by a repaint, then paints at the top and ten rows from the end;
# the same without a window first. Times, memory and ratios against a tenth
# of the rows; pictures in build/win64/pictures. Uses the win64 build
# (bash scripts/build.sh first). Argument: [rows].
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
sfc_wine_start >/dev/null
cmake --build "${BUILD_ROOT:-build}/win64" --target grid_sort_find_bench >/dev/null
cd "${BUILD_ROOT:-build}/win64"
wine bin/grid_sort_find_bench.exe "${1:-100000}"
