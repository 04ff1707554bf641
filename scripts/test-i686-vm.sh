#!/usr/bin/env bash
# Runs the shipped 32-bit program's Windows tests (core, lifecycle, window, tooltip,
# version resource, end to end, soak: all of the build's tests but its static checks,
# the desktop-wait test and the density tests, which the host runs) under 32-bit Wine
# inside a virtual machine, for machines whose kernel
# runs no 32-bit code. The machine is Debian 12, with KVM where this machine's
# boots it and in software emulation elsewhere (scripts/vm/accel), made from
# Debian's packages by scripts/vm/make-image and kept in a cache outside the
# checkout that every clone on this machine shares; it sees this project folder
# at the same path. One line per stage with the elapsed time; the full logs are
# build/vm/image.log and build/vm/run.log.
#   scripts/test-i686-vm.sh               build build/win-i686, then test it in the machine
#   scripts/test-i686-vm.sh --build-only  just build it (scripts/test.sh checks it statically first)
#   scripts/test-i686-vm.sh --built       test build/win-i686 as it is (scripts/test.sh built it)
#   scripts/test-i686-vm.sh --rebuild-image   make the machine's disk image again first
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh vm
vm=$root/build/vm
mkdir -p "$vm"
started=$SECONDS
stage() { printf '[vm %3d:%02d] %s\n' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)) "$*"; }
fail() { stage "FAILED: $*"; exit 1; }

# The machine runs the build's CTest files unchanged, so what they name must exist
# inside it too: Debian's own python3, not one of this machine's. (How many presses
# the soak makes there, the machine decides: fewer under software emulation.)
if [[ ${1:-} != --built ]]; then
  cmake -S . -B build/win-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKALK_WINDOWS_ARCH=i686 \
    -DPython3_EXECUTABLE=/usr/bin/python3 -DKALK_WERROR=ON -DKALK_COMPILE_CACHE=ON >/dev/null
  cmake --build build/win-i686 -j "$(nproc)"
fi
[[ ${1:-} == --build-only ]] && exit 0
rebuild=
[[ ${1:-} == --rebuild-image ]] && rebuild=1

image=
while IFS= read -r line; do
  case $line in
    "cache "*) stage "$line" ;;
    "image "*) image=${line#image } ;;
  esac
done < <(scripts/vm/make-image ${rebuild:+--rebuild} 2>"$vm/image.log")
if [[ -z $image ]]; then
  tail -n 15 "$vm/image.log" | sed 's/^/    /'
  fail "the disk image could not be made (a missing package or no mirror?): see build/vm/image.log"
fi
stage "disk image ready: $(du -h "$image/disk.ext4" | cut -f1) used"

# KVM where this machine has one that boots the image, else software emulation.
accel=$(scripts/vm/accel "$image")
stage "machine: $accel"
export KALK_VM_ACCEL=${accel%% *}

# The image is only read: what the tests write inside the machine is thrown away.
deadline_minutes=${KALK_VM_DEADLINE_MINUTES:-40}
rm -f "$vm/result"
stage "booting the machine (${KALK_VM_ACCEL}, 2 CPUs, 6 GiB, deadline $deadline_minutes min)"
set +e
scripts/vm/boot "$image" run --snapshot 2>&1 | sed -u 's/\r$//' | tee "$vm/run.log" | {
    booted=0
    while IFS= read -r line; do
      case $line in
        "KALK-VM stage "*) booted=1; stage "${line#KALK-VM stage }" ;;
        "KALK-VM result "*) stage "guest finished, ctest status ${line#KALK-VM result }" ;;
        "KALK-VM "*) stage "${line#KALK-VM }" ;;
        *) [[ $booted == 1 ]] && printf '%s\n' "$line" ;;
      esac
    done
  }
qemu_status=${PIPESTATUS[0]}
set -e

[[ $qemu_status == 124 || $qemu_status == 137 ]] && fail "the virtual machine ran past its deadline of $deadline_minutes min: see build/vm/run.log"
grep -q '^KALK-VM stage' "$vm/run.log" || fail "the virtual machine did not boot (qemu status $qemu_status): see build/vm/run.log"
[[ -f $vm/result ]] || fail "the virtual machine stopped before the tests finished: see build/vm/run.log"
status=$(cat "$vm/result")
grep -q '^KALK-VM missing' "$vm/run.log" && fail "$(sed -n 's/^KALK-VM missing: //p' "$vm/run.log" | head -1) missing inside the machine"
[[ $status == 0 ]] || fail "i686 tests failed inside the virtual machine (ctest status $status)"
stage "i686 tests passed inside the virtual machine"
