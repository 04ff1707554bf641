#!/usr/bin/env bash
# Installs on Debian 12 (run as root) what one purpose needs, and no more. Quick
# and silent when it is all there. A step that fails ends the command with a line
# that names it and the tool's own last words.
#   scripts/setup.sh run       build the .exe that this machine's Wine runs, and run it in
#                              a virtual display (scripts/run.sh); no browser, no npm
#   scripts/setup.sh release   build the shipped 32-bit .exe and the web page (scripts/release.sh)
#   scripts/setup.sh test      everything the tests and the benchmarks need, with the page
#                              tests' npm packages as tests/web/package-lock.json locks them
#   scripts/setup.sh vm        the test list and the virtual machine for the 32-bit tests
#                              (scripts/test-i686-vm.sh)
#   scripts/setup.sh fuzz      the fuzzers' build: clang-14 with its sanitizer and libFuzzer
#                              runtimes (scripts/fuzz.sh)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
purpose=${1:-}

# One list a purpose. Configuring the Windows build reads googletest's sources
# (the demonstration's driver program is one of the tests' targets).
run_packages=(cmake make python3 googletest wine wine32:i386 wine64 fonts-wine xvfb xdotool x11-utils fonts-liberation)
mingw_i686=(gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686)
mingw_x86_64=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64)
release_packages=(cmake make python3 "${mingw_i686[@]}" emscripten esbuild librsvg2-bin node-qrcode-generator)
# git builds the changelog check's stand-in histories; the tree itself needs none.
test_packages=("${run_packages[@]}" "${release_packages[@]}" "${mingw_x86_64[@]}"
  git g++ ccache libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev clang-format-14
  nodejs chromium chromium-driver webkit2gtk-driver firefox-esr python3-selenium python3-pil zbar-tools poppler-utils)
vm_packages=("${test_packages[@]}" qemu-system-x86 debootstrap e2fsprogs)
fuzz_packages=(cmake make python3 ccache clang-14 libclang-rt-14-dev)

# Runs one install step quietly; when it fails, says which step, with what the
# tool printed last, and ends the command with the tool's exit code.
step() {
  local name=$1 log status=0
  shift
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    echo "setup: FAILED: $name (exit $status); its last words:" >&2
    tail -n 25 "$log" | sed 's/^/setup:   /' >&2
    echo "setup: see docs/testing.md, \"When set-up fails\"" >&2
    rm -f "$log"
    exit "$status"
  fi
  rm -f "$log"
}

# Installs the Debian packages named that are not installed yet.
install_packages() {
  local p status missing=()
  for p in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: missing packages (${missing[*]}); run as root to install them" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}" >&2
  if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    step "dpkg --add-architecture i386" dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  step "apt-get update" apt-get update -q
  step "apt-get install of ${missing[*]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The page's tests take axe-core, puppeteer-core and two autolinkers from the npm
# registry, every package below them at the version that tests/web/package-lock.json
# locks; installed again with npm ci whenever a locked package is missing from
# tests/web/node_modules or there at another version (what else is there, and the
# packages' contents, are not looked at).
install_npm_packages() {
  local folder=tests/web difference
  difference=$(node scripts/setup/lock-installed.js "$folder") && return 0
  echo "setup: installing $folder's locked npm packages ($difference)" >&2
  # nodejs brings npm where it comes from its makers; Debian's own nodejs does not.
  if ! command -v npm >/dev/null; then
    step "apt-get install npm" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends npm
  fi
  step "npm ci of tests/web/package-lock.json" \
    npm ci --prefix "$folder" --ignore-scripts --no-audit --no-fund --loglevel=error
}

case $purpose in
  run)
    install_packages "${run_packages[@]}"
    # The one Windows target that this machine's Wine runs, asked once Wine is here.
    if [[ $(scripts/wine/arch) == i686 ]]; then install_packages "${mingw_i686[@]}"
    else install_packages "${mingw_x86_64[@]}"; fi
    ;;
  release) install_packages "${release_packages[@]}" ;;
  test) install_packages "${test_packages[@]}" && install_npm_packages ;;
  vm) install_packages "${vm_packages[@]}" && install_npm_packages ;;
  fuzz) install_packages "${fuzz_packages[@]}" ;;
  *)
    echo "usage: scripts/setup.sh run|release|test|vm|fuzz" >&2
    exit 2
    ;;
esac
