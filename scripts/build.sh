#!/bin/bash
# Builds the configurations:
#   build/win64   x86_64, everything, tests run under wine
#   build/win32-release  i686, the shipping form, compiled and linked only
#                 (it cannot run here), optimized, warnings as errors: the
#                 optimizer finds faults (dangling pointers, values used
#                 uninitialized) that a Debug build does not show, and every
#                 warning a 32-bit Debug build would give stops it too
#   build/native  the windowless libraries with the sanitizers
#   build/native-clang  the same libraries compiled with clang, warnings as
#                 errors, without tests: code that only gcc accepts fails here
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"
BUILD_ROOT="${BUILD_ROOT:-build}"

configure() {  # dir, extra args... (a build type among them replaces Debug)
    local dir="$1"; shift
    # always reconfigure: a folder joins the build when its CMakeLists.txt appears
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
    else
        cmake -S . -B "$dir" >/dev/null
    fi
}

if [ "${SKIP_WIN64:-0}" != 1 ]; then
    # Line tables only (-g1): a crash still shows where it happened, and the
    # build with its 80-odd statically linked test programs costs a quarter
    # less than with full debug information (configure a folder of your own
    # with the default -g to step through variables in gdb).
    configure "$BUILD_ROOT/win64" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
    cmake --build "$BUILD_ROOT/win64" -j"$JOBS"
fi

if [ "${SKIP_WIN32:-0}" != 1 ]; then
    # no tests here (nothing 32-bit runs on this machine), so no GoogleTest either
    configure "$BUILD_ROOT/win32-release" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DSFC_TESTS=OFF \
        -DCMAKE_BUILD_TYPE=Release -DSFC_WERROR=ON
    cmake --build "$BUILD_ROOT/win32-release" -j"$JOBS"
fi

if [ "${SKIP_NATIVE:-0}" != 1 ]; then
    configure "$BUILD_ROOT/native" -DSFC_SANITIZE=ON
    cmake --build "$BUILD_ROOT/native" -j"$JOBS"
    configure "$BUILD_ROOT/native-clang" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DSFC_TESTS=OFF -DSFC_WERROR=ON
    cmake --build "$BUILD_ROOT/native-clang" -j"$JOBS"
fi
