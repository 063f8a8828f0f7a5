#!/bin/bash
# Paging through a 100,000-row grid window under wine, painting after every
# move: time per page near the top and near the end, Ctrl+End and Ctrl+Home.
# Uses the win64 build (bash scripts/build.sh first). Arguments: [rows] [pages].
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
sfc_wine_start >/dev/null
cmake --build "${BUILD_ROOT:-build}/win64" --target grid_paging_bench >/dev/null
wine "${BUILD_ROOT:-build}/win64/bin/grid_paging_bench.exe" "${1:-100000}" "${2:-20000}"
