#!/bin/bash
# Installs what the build and the tests need (Debian 12). Quick when all is there.
set -euo pipefail
PACKAGES=(
    cmake ninja-build googletest libboost-dev
    g++-mingw-w64-x86-64 g++-mingw-w64-i686 clang
    wine64 wine fonts-wine
    python3 python3-olefile python3-xlrd python3-xlwt python3-lxml python3-ezdxf python3-shapely libgsf-bin libxml2-utils
    python3-matplotlib python3-pil
    libreoffice-calc-nogui
    locales
)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Wine tests run under LC_ALL=pl_PL.UTF-8, which gives Wine its Windows-1250
# code page: the locale must exist.
if ! locale -a 2>/dev/null | grep -qix 'pl_PL\.utf-\?8'; then
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    if [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null; then
        grep -q '^pl_PL.UTF-8 UTF-8' /etc/locale.gen ||
            echo 'pl_PL.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
        $SUDO locale-gen >/dev/null
    else
        $SUDO localedef -i pl_PL -c -f UTF-8 pl_PL.UTF-8
    fi
fi
