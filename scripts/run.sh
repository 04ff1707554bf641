#!/usr/bin/env bash
# Builds the calculator (and tests/desktop_ready.exe, by which the Wine session
# knows its desktop is ready) if needed and starts it under Wine. Without a display it
# runs a short demonstration in a virtual one instead (see scripts/wine/demo.py).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh run
arch=$(scripts/wine/arch)
build=build/win-$arch
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKALK_WINDOWS_ARCH="$arch" >/dev/null
cmake --build "$build" -j "$(nproc)" --target kalkulator e2e_driver desktop_ready >/dev/null
if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  # On a real desktop the window manager frames the window, so this prefix keeps Wine's defaults.
  WINEPREFIX="$root/$build/wineprefix-desktop" KALK_DESKTOP_PREFIX=1 exec scripts/wine/run "$build/app/kalkulator.exe"
fi
# The Wine session ends inside the virtual display, before the display goes.
scripts/wine/with-display scripts/wine/session "$build/wineprefix" python3 scripts/wine/demo.py "$build"
