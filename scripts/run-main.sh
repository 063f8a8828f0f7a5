#!/bin/bash
# The main job: set up, build, make the floor plan, and let the stand-in host
# open it, load the plug-in and play a scripted session on it, save the drawing
# as a new DXF file; prints the host's transcript (kept in main-job/), then
# draws the plan before and after the take-off, turns the pictures of the
# dialogs into PNGs and prints the take-off table.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
SKIP_WIN32=1 SKIP_NATIVE=1 bash scripts/build.sh >/dev/null
BUILD_ROOT="${BUILD_ROOT:-build}"
REPO="$PWD"
SCRIPT="${1:-$REPO/scripts/main-session.script}"
source scripts/wine-env.sh
# the session moves no cursor on a desktop of its own: the prefix alone
sfc_wine_start --no-desktops
trap "sfc_wine_stop --no-desktops" EXIT
cd "$BUILD_ROOT/win64/bin"
# The floor plan the session works on, made afresh beside the runner; the
# pictures and the transcript of an earlier run go.
rm -rf main-job floor-plan.dxf floor-plan-przedmiar.dxf floor-plan-przedmiar.xml floor-plan-przedmiar.xls \
    floor-plan-przedmiar.ath floor-plan-przedmiar.zpr
mkdir main-job
/usr/bin/python3 "$REPO/samples/make_floor_plan.py" floor-plan.dxf
LC_ALL=pl_PL.UTF-8 wine sdsrunner.exe "$SCRIPT" | tee main-job/transcript.txt
/usr/bin/python3 "$REPO/scripts/main-report.py" .
echo
echo "transcript in $PWD/main-job/transcript.txt, pictures in $PWD/main-job"
echo "drawing saved as $PWD/floor-plan-przedmiar.dxf, take-off exported to $PWD/floor-plan-przedmiar.{xml,xls,ath,zpr}"
