#!/bin/bash
# Sets up, builds every configuration and runs all the tests (wine and native).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_ROOT="${BUILD_ROOT:-build}"
JOBS="${JOBS:-$(nproc)}"

source scripts/wine-env.sh
sfc_wine_start
trap sfc_wine_stop EXIT

status=0
if [ "${SKIP_NATIVE:-0}" != 1 ]; then
    ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$BUILD_ROOT/native" -j"$JOBS" --output-on-failure || status=1
fi
# A Wine process that fails to start under load is tried once more.
ctest --test-dir "$BUILD_ROOT/win64" -j"$JOBS" --output-on-failure --repeat until-pass:2 || status=1

# The benchmarks, small, only so that they keep working; their figures mean nothing here.
/usr/bin/python3 bench/xml_bench.py --sizes 200 --repeat 1 || status=1
/usr/bin/python3 bench/workbook_bench.py 200 || status=1
/usr/bin/python3 bench/export_bench.py --bench "$BUILD_ROOT/win64/bin/export_bench.exe" --sizes 200,400 --repeat 2 || status=1
/usr/bin/python3 bench/geometry_bench.py --sizes 100 1000 --repeat 1 || status=1
/usr/bin/python3 bench/dxf_open_save.py "$BUILD_ROOT/win64/bin/sdsrunner.exe" "$BUILD_ROOT/bench-dxf" 2000 || status=1
/usr/bin/python3 bench/host_growth.py "$BUILD_ROOT/win64/bin/sdsrunner.exe" "$BUILD_ROOT/bench-growth" \
    --points 50,100 --objects 2,4 || status=1
exit $status
