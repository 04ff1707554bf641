#!/usr/bin/env bash
# The manifest is read by the configure step, not configured by a rule of the
# build: a build tree must configure again when app/kalkulator.manifest.in
# changes, or it goes on shipping the manifest it read first. Checked on a copy
# of the sources, configured as the Windows build is, then the copy's manifest
# changed and the build asked to check itself, as any build does first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
tar -C "$root" --exclude=./build --exclude=./.git --exclude=node_modules --exclude=./dist -cf - . | tar -C "$work/src" -xf -
cmake -G "Unix Makefiles" -S "$work/src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DKALK_WINDOWS_ARCH=i686 >/dev/null
generated=$work/build/generated/kalkulator.manifest
if ! grep -q 'name="Microsoft.Windows.Common-Controls"' "$generated"; then
  echo "FAIL: the configured manifest does not ask for the common controls"
  exit 1
fi
sed -i 's/name="Microsoft.Windows.Common-Controls"/name="Microsoft.Windows.Common-Controls.Changed"/' \
  "$work/src/app/kalkulator.manifest.in"
cmake --build "$work/build" --target cmake_check_build_system >/dev/null
if ! grep -q 'name="Microsoft.Windows.Common-Controls.Changed"' "$generated"; then
  echo "FAIL: the build tree kept the manifest it read first after app/kalkulator.manifest.in changed"
  exit 1
fi
echo "ok: a changed manifest configures the build tree again"
