#!/usr/bin/env bash
# Builds the Windows program and its tests and runs them under wine: the
# platform-neutral suites, the Windows file system on real wine drives, and
# the program end to end against the Linux build's month files and output.
# The wine prefix is made once per run in a temporary folder and removed at
# the end; a persistent wine server keeps each start fast; the debugger is
# off, so a crashing program fails its test.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=${OHNE_JOBS:-4}

OHNE_TESTS=ON OHNE_JOBS=$jobs "$src/scripts/build-windows.sh" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64

work=$(mktemp -d /tmp/ohne-wine.XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
unset DISPLAY WAYLAND_DISPLAY
stop() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT
mkdir -p "$WINEPREFIX"
wineserver -p
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
# A second drive, D:, for the tests of drive letters and their directories.
mkdir -p "$work/d"
ln -sfn "$work/d" "$WINEPREFIX/dosdevices/d:"
export OHNE_SECOND_DRIVE=D

ctest --test-dir "$src/build/windows" --output-on-failure -j "$jobs"
