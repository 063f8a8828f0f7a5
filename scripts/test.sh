#!/bin/bash
# Sets up, builds every configuration and runs all the tests (wine and native).
# The Wine tests start as soon as build/win64 is there, while the other
# configurations build beside them. A failed test fails the run at once: the
# only thing tried again is a program that Wine could not start
# (scripts/wine-run.py), and the log says so.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS=0
BUILD_ROOT="${BUILD_ROOT:-build}"
JOBS="${JOBS:-$(nproc)}"
bash scripts/setup.sh
# Wine first: each desktop's keep-alive window is up and settled long before
# a test takes the focus there.
source scripts/wine-env.sh
sfc_wine_start
trap sfc_wine_stop EXIT
echo "test.sh: packages and Wine prefixes ready at ${SECONDS} s"
SKIP_WIN32=1 SKIP_NATIVE=1 bash scripts/build.sh
echo "test.sh: build/win64 built at ${SECONDS} s"

mkdir -p "$BUILD_ROOT"
others_log="$BUILD_ROOT/other-builds.log"
SKIP_WIN64=1 bash scripts/build.sh >"$others_log" 2>&1 &
others=$!

export SFC_WINE_RETRY_LOG="$PWD/$BUILD_ROOT/wine-retries.log"
: >"$SFC_WINE_RETRY_LOG"

status=0
ctest --test-dir "$BUILD_ROOT/win64" -j"$JOBS" --output-on-failure || status=1
echo "test.sh: Wine tests done at ${SECONDS} s"

# The benchmarks, small, only so that they keep working; their figures mean nothing here.
/usr/bin/python3 bench/xml_bench.py --sizes 200 --repeat 1 || status=1
/usr/bin/python3 bench/workbook_bench.py 200 || status=1
/usr/bin/python3 bench/export_bench.py --bench "$BUILD_ROOT/win64/bin/export_bench.exe" --sizes 200,400 --repeat 2 || status=1
/usr/bin/python3 bench/geometry_bench.py --sizes 100 1000 --repeat 1 || status=1
/usr/bin/python3 bench/dxf_open_save.py "$BUILD_ROOT/win64/bin/sdsrunner.exe" "$BUILD_ROOT/bench-dxf" 2000 || status=1
/usr/bin/python3 bench/host_growth.py "$BUILD_ROOT/win64/bin/sdsrunner.exe" "$BUILD_ROOT/bench-growth" \
    --points 50,100 --objects 2,4 || status=1
echo "test.sh: benchmarks done at ${SECONDS} s"

# The other configurations: i686 optimized with warnings as errors, the
# sanitizer build and its tests, the clang build.
if wait $others; then
    tail -n 5 "$others_log"
    echo "test.sh: the other configurations built at ${SECONDS} s"
    if [ "${SKIP_NATIVE:-0}" != 1 ]; then
        ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$BUILD_ROOT/native" -j"$JOBS" --output-on-failure || status=1
    fi
else
    cat "$others_log"
    echo "test.sh: a configuration failed to build (above)"
    status=1
fi

if [ -s "$SFC_WINE_RETRY_LOG" ]; then
    echo "test.sh: programs that Wine could not start, started once more:"
    cat "$SFC_WINE_RETRY_LOG"
else
    echo "test.sh: Wine started every program the first time"
fi
echo "test.sh: $([ $status -eq 0 ] && echo passed || echo FAILED) in ${SECONDS} s"
exit $status
