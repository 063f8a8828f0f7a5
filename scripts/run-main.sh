#!/bin/bash
# The main job: set up, build, and let the stand-in host load the plug-in and
# play a scripted session; prints the host's transcript.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
SKIP_WIN32=1 SKIP_NATIVE=1 bash scripts/build.sh >/dev/null
BUILD_ROOT="${BUILD_ROOT:-build}"
REPO="$PWD"
SCRIPT="${1:-$REPO/scripts/main-session.script}"
source scripts/wine-env.sh
sfc_wine_start
trap sfc_wine_stop EXIT
cd "$BUILD_ROOT/win64/bin"
LC_ALL=pl_PL.UTF-8 wine sdsrunner.exe "$SCRIPT"
