#!/usr/bin/env bash
# Builds and runs every test: the core and the lifecycle natively under ASan and
# UBSan, the fuzzers, then the whole program for Windows under Wine in a virtual
# display.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh
jobs=$(nproc)

echo "== layout of the C++ sources (clang-format-14)"
scripts/checks/format.sh

echo "== native build (ASan + UBSan)"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug -DKALK_SANITIZE=ON -DKALK_WERROR=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build/native -j "$jobs"
(cd build/native && ctest --output-on-failure -j "$jobs")

echo "== fuzzing against the reference model (ASan + UBSan), 30 s a target"
scripts/fuzz.sh 30

# The shipped program is 32-bit. Where this machine's kernel runs no 32-bit
# code (only 64-bit Wine works), the same sources are also built for x86_64 and
# every Wine test runs on that build here, and the 32-bit build's Windows tests
# run in a virtual machine whose kernel does run 32-bit code.
arch=$(scripts/wine/arch)
if [[ $arch != i686 ]]; then
  echo "== Windows build (i686, the shipped program): static checks"
  scripts/test-i686-vm.sh --build-only
  (cd build/win-i686 && ctest --output-on-failure -R '^(hardening|reproducible_release)$')
fi
echo "== Windows build ($arch) under Wine"
cmake -S . -B "build/win-$arch" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKALK_WINDOWS_ARCH="$arch" \
  -DKALK_WERROR=ON >/dev/null
cmake --build "build/win-$arch" -j "$jobs"
trap 'WINEPREFIX="$root/build/win-$arch/wineprefix" wineserver -k 2>/dev/null || true' EXIT
(cd "build/win-$arch" && "$root/scripts/wine/with-display" "$root/scripts/wine/session" wineprefix \
  ctest --output-on-failure -j "$jobs")

if [[ $arch != i686 ]]; then
  echo "== Windows build (i686, the shipped program) under 32-bit Wine, in a virtual machine"
  scripts/test-i686-vm.sh
fi
