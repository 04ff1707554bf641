#!/usr/bin/env bash
# Builds and runs every test, after installing what they need (scripts/setup.sh test,
# and scripts/setup.sh vm where the virtual machine is needed), in this order:
#   1. the layout check of the C++ sources;
#   2. where this machine runs no 32-bit code, the shipped i686 build, whose Windows
#      tests then start in a virtual machine in the background (scripts/test-i686-vm.sh),
#      and its static checks (hardening, reproducible release);
#   3. natively under ASan and UBSan: the core and the lifecycle, the changelog check,
#      the set-up's failure messages, the Wine runner's verdict on a killed test program,
#      and the web page (the core in WebAssembly under node, the page and the site in
#      Chromium, WebKit and Firefox);
#   4. the fuzzers;
#   5. the Windows build this machine's Wine runs, under Wine in virtual displays
#      (window, tooltip, density, version resource, end to end, soak, the desktop wait;
#      the i686 build's static checks too where that is this build);
#   6. the virtual machine's results, where it ran.
# Warnings are errors in the test builds (the release's build keeps the defaults).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc)
# The shipped program is 32-bit. Where this machine's kernel runs no 32-bit
# code (only 64-bit Wine works), the same sources are also built for x86_64 and
# every Wine test runs on that build here, and the 32-bit build's Windows tests
# run in a virtual machine whose kernel does run 32-bit code.
# Which Wine runs here is asked after set-up, which installs it.
scripts/setup.sh test
arch=$(scripts/wine/arch)
if [[ $arch != i686 ]]; then scripts/setup.sh vm; fi

echo "== layout of the C++ sources (clang-format-14)"
scripts/checks/format.sh

vm_pid=
if [[ $arch != i686 ]]; then
  echo "== Windows build (i686, the shipped program)"
  scripts/test-i686-vm.sh --build-only
  # The machine works on its own, in the background, while the rest runs here:
  # it is the longest part, so it starts as soon as its build is there. Its
  # stages are shown at the end.
  echo "== Windows build (i686) under 32-bit Wine, in a virtual machine: started in the background"
  mkdir -p build/vm
  setsid scripts/test-i686-vm.sh --built >build/vm/stages.log 2>&1 &
  vm_pid=$!
fi
# However the command ends (a failing test, Ctrl+C), the machine stops with it:
# everything in the session that setsid gave it, qemu included.
finish() {
  if [[ -n $vm_pid ]]; then
    pkill -TERM -s "$vm_pid" 2>/dev/null
    for _ in $(seq 50); do pgrep -s "$vm_pid" >/dev/null || break; sleep 0.1; done
    pkill -KILL -s "$vm_pid" 2>/dev/null
  fi
  WINEPREFIX="$root/build/win-$arch/wineprefix" wineserver -k 2>/dev/null || true
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [[ -n $vm_pid ]]; then
  echo "== Windows build (i686, the shipped program): static checks"
  (cd build/win-i686 && ctest --output-on-failure -R '^(hardening|reproducible_release)$')
fi

echo "== native build (ASan + UBSan)"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug -DKALK_SANITIZE=ON -DKALK_WERROR=ON -DKALK_COMPILE_CACHE=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build/native -j "$jobs"
(cd build/native && ctest --output-on-failure -j "$jobs")

echo "== fuzzing against the reference model (ASan + UBSan), 30 s a target"
scripts/fuzz.sh 30

echo "== Windows build ($arch) under Wine"
cmake -S . -B "build/win-$arch" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKALK_WINDOWS_ARCH="$arch" \
  -DKALK_WERROR=ON -DKALK_COMPILE_CACHE=ON >/dev/null
cmake --build "build/win-$arch" -j "$jobs"
(cd "build/win-$arch" && "$root/scripts/wine/with-display" "$root/scripts/wine/session" wineprefix \
  ctest --output-on-failure -j "$jobs")

if [[ -n $vm_pid ]]; then
  echo "== Windows build (i686, the shipped program) under 32-bit Wine, in a virtual machine"
  vm_status=0
  wait "$vm_pid" || vm_status=$?
  vm_pid=
  cat build/vm/stages.log
  exit "$vm_status"
fi
