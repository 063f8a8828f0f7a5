# Sourced: a private wine prefix with the null display driver, headless, and a
# persistent wine server started outside ctest (a server started by a test would
# hold ctest's output pipe open and make every test wait for it).
REPO_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$REPO_DIR/.wine}"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# "wine" in the tests' scripts starts once more a program Wine could not start
# (scripts/wine-run.py); everything else goes on to Wine as it is.
case ":$PATH:" in
    *":$REPO_DIR/scripts/wine-bin:"*) ;;
    *) export PATH="$REPO_DIR/scripts/wine-bin:$PATH" ;;
esac

# The desktops that ctest hands to the tests that move the cursor, take the
# focus or use the clipboard (cmake/desktops.json): each is a prefix of its own,
# WINEPREFIX-ID, a copy of this one with its own wine server, so that such tests
# run side by side without sharing any of them.
SFC_DESKTOPS="$(sed -n 's/.*"id": *"\([a-z0-9_]*\)".*/\1/p' "$REPO_DIR/cmake/desktops.json")"

# A prefix is removed only when this script made it (.sfc-made) and did not
# finish it (.sfc-ready); a prefix of someone else is never touched.
# Answers 0 for a ready prefix, 1 for one to make, 2 for someone else's.
sfc_prefix_state() {
    [ -f "$1/.sfc-ready" ] && return 0
    if [ -f "$1/.sfc-made" ]; then
        rm -rf "$1"
    elif [ -n "$(ls -A "$1" 2>/dev/null)" ]; then
        echo "wine-env.sh: $1 was not made by this script and is left as it is;" \
             "point WINEPREFIX at a new folder (or unset it)" >&2
        return 2
    fi
    return 1
}

sfc_state=0
sfc_prefix_state "$WINEPREFIX" || sfc_state=$?
if [ $sfc_state -eq 2 ]; then
    return 1 2>/dev/null || exit 1
elif [ $sfc_state -eq 1 ]; then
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
unset sfc_state

# Starts the wine server and the desktop of the prefix WINEPREFIX.
sfc_server_start() {
    wineserver -p </dev/null >/dev/null 2>&1 || true  # already running is fine
    /usr/bin/wine wineboot </dev/null >/dev/null 2>&1 || true
    # keeps the desktop process alive between test processes
    (/usr/bin/wine notepad.exe </dev/null >/dev/null 2>&1 &)
}

# Starts the prefix and each desktop, making the desktops' prefixes first.
# With --no-desktops only the prefix itself: what runs no test that asks for a
# desktop (the main job) needs no other.
sfc_wine_start() {
    local id prefix state
    if [ "${1:-}" = --no-desktops ]; then
        sfc_server_start
        return
    fi
    for id in $SFC_DESKTOPS; do
        prefix="$WINEPREFIX-$id"
        state=0
        sfc_prefix_state "$prefix" || state=$?
        [ $state -ne 2 ] || return 1
        if [ $state -eq 1 ]; then
            mkdir -p "$prefix"
            touch "$prefix/.sfc-made"
            (cd "$WINEPREFIX" && tar --exclude=./.sfc-made --exclude=./.sfc-ready -cf - .) | (cd "$prefix" && tar -xf -)
            touch "$prefix/.sfc-ready"
        fi
    done
    # side by side; waits for these only, not for what the caller runs beside
    local started=()
    sfc_server_start &
    started+=($!)
    for id in $SFC_DESKTOPS; do
        (export WINEPREFIX="$WINEPREFIX-$id"; sfc_server_start) &
        started+=($!)
    done
    wait "${started[@]}"
}

sfc_wine_stop() {
    local id
    [ "${1:-}" = --no-desktops ] || for id in $SFC_DESKTOPS; do
        WINEPREFIX="$WINEPREFIX-$id" wineserver -k >/dev/null 2>&1 || true
    done
    wineserver -k >/dev/null 2>&1 || true
}
