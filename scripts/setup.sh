#!/bin/bash
# Installs what the build and the tests need (Debian 12). Quick when all is there.
set -euo pipefail
PACKAGES=(
    cmake ninja-build googletest libboost-dev
    g++-mingw-w64-x86-64 g++-mingw-w64-i686
    wine64 wine fonts-wine
    python3 python3-olefile python3-xlrd python3-xlwt python3-lxml python3-ezdxf libgsf-bin libxml2-utils
    libreoffice-calc-nogui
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
