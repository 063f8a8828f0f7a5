#!/bin/bash
# scripts/wine-env.sh pointed at a prefix it did not make must leave it alone
# and say so; one it began and did not finish it may make again.
set -u
repo="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

# someone's own prefix, without the script's marks
mkdir -p "$work/theirs/drive_c"
echo keep >"$work/theirs/drive_c/precious.txt"
if (export WINEPREFIX="$work/theirs"; source "$repo/scripts/wine-env.sh") 2>"$work/err"; then
    echo "FAIL: sourcing with a foreign prefix succeeded"; status=1
fi
[ -f "$work/theirs/drive_c/precious.txt" ] || { echo "FAIL: the foreign prefix was removed"; status=1; }
[ ! -e "$work/theirs/.sfc-made" ] || { echo "FAIL: the foreign prefix was marked as the script's"; status=1; }
grep -q "not made by this script" "$work/err" || { echo "FAIL: no message: $(cat "$work/err")"; status=1; }

# a ready prefix of the script is used as it is
mkdir -p "$work/ready"
touch "$work/ready/.sfc-made" "$work/ready/.sfc-ready" "$work/ready/keep"
(export WINEPREFIX="$work/ready"; source "$repo/scripts/wine-env.sh") || { echo "FAIL: a ready prefix was refused"; status=1; }
[ -f "$work/ready/keep" ] || { echo "FAIL: a ready prefix was made again"; status=1; }

[ $status -eq 0 ] && echo "PASS"
exit $status
