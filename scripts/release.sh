#!/usr/bin/env bash
# Builds the shipped 32-bit program in release mode and the web page, and writes
# what players download, with the checksums:
#   dist/kalkulator-treningu-<version>-win32.zip   the .exe, CZYTAJ.txt, LICENSE.txt
#   dist/kalkulator-treningu-<version>.html        the calculator as one web page
#   dist/kalkulator-treningu-<version>-site/       the folder for a web host (an installable
#                                                  app that works offline), and its .zip
#   dist/SHA256SUMS
# The same commit gives the same bytes wherever it is built: the zip's times are
# the last commit's (or SOURCE_DATE_EPOCH's), the .exe and the page carry no time
# stamp or path.
#   scripts/release.sh [--build-dir DIR] [--dist DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build/release
dist=dist
while [[ $# -gt 0 ]]; do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --dist) dist=$2; shift 2 ;;
    *) echo "release: unknown argument $1" >&2; exit 2 ;;
  esac
done
scripts/setup.sh release
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) ||
    { echo "release: no git history here; set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKALK_WINDOWS_ARCH=i686 \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target kalkulator >/dev/null
scripts/web/build "$build/web"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
python3 scripts/release/zip.py --exe "$build/app/kalkulator.exe" --version "$version" \
  --time "$SOURCE_DATE_EPOCH" --dist "$dist" --page "$build/web/kalkulator-treningu.html" --site "$build/web/site"
# The changelog names the commit each release was made from; this commit's own
# entry can only be given its hash once it is on main (docs/releasing.md).
python3 scripts/checks/changelog.py --made-from
