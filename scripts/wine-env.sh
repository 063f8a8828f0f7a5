# Sourced: a private wine prefix with the null display driver, headless, and a
# persistent wine server started outside ctest (a server started by a test would
# hold ctest's output pipe open and make every test wait for it).
REPO_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$REPO_DIR/.wine}"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# A prefix is removed only when this script made it (.sfc-made) and did not
# finish it (.sfc-ready); a prefix of someone else is never touched.
if [ ! -f "$WINEPREFIX/.sfc-ready" ]; then
    if [ -f "$WINEPREFIX/.sfc-made" ]; then
        rm -rf "$WINEPREFIX"
    elif [ -n "$(ls -A "$WINEPREFIX" 2>/dev/null)" ]; then
        echo "wine-env.sh: $WINEPREFIX was not made by this script and is left as it is;" \
             "point WINEPREFIX at a new folder (or unset it)" >&2
        return 1 2>/dev/null || exit 1
    fi
    mkdir -p "$WINEPREFIX"
    touch "$WINEPREFIX/.sfc-made"
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    # no debugger on a crash: a reliable exit code and no dialog waiting for a click
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d false /f >/dev/null 2>&1
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.sfc-ready"
fi

sfc_wine_start() {
    wineserver -p </dev/null >/dev/null 2>&1 || true  # already running is fine
    wine wineboot </dev/null >/dev/null 2>&1 || true
    # keeps the desktop process alive between test processes
    (wine notepad.exe </dev/null >/dev/null 2>&1 &)
}

sfc_wine_stop() {
    wineserver -k >/dev/null 2>&1 || true
}
