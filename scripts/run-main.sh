#!/bin/bash
# The main job: set up, build, make the floor plan, and let the stand-in host
# open it, load the plug-in and play a scripted session on it, save the drawing
# as a new DXF file; prints the host's transcript with the drawing's summary.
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
# The floor plan the session works on, made afresh beside the runner.
rm -f floor-plan.dxf floor-plan-przedmiar.dxf floor-plan-przedmiar.xml
/usr/bin/python3 "$REPO/samples/make_floor_plan.py" floor-plan.dxf
LC_ALL=pl_PL.UTF-8 wine sdsrunner.exe "$SCRIPT"
echo "drawing saved as $PWD/floor-plan-przedmiar.dxf, take-off exported to $PWD/floor-plan-przedmiar.xml"
