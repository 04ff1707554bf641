#!/usr/bin/env bash
# Installs what building and testing the calculator needs on Debian 12 (run as root).
# Quick and silent when everything is already there. A step that fails ends the
# command with a line that names it and the tool's own last words.
#   scripts/setup.sh        what building, running and testing need
#   scripts/setup.sh vm     also the virtual machine for the 32-bit tests (scripts/test-i686-vm.sh)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(
  cmake make g++ python3 ccache
  googletest libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format-14
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 fonts-wine xvfb xdotool x11-utils fonts-liberation
  emscripten nodejs chromium chromium-driver webkit2gtk-driver firefox-esr python3-selenium python3-pil librsvg2-bin
)
if [[ ${1:-} == vm ]]; then
  packages+=(qemu-system-x86 debootstrap e2fsprogs)
fi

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

# The page's tests take axe-core and puppeteer-core from the npm registry, at the
# versions that tests/web/package.json pins; installed once into tests/web/node_modules.
install_npm_packages() {
  local folder=tests/web package pinned installed missing=()
  for package in axe-core puppeteer-core; do
    pinned=$(sed -n "s/.*\"$package\": \"\(.*\)\".*/\1/p" "$folder/package.json")
    installed=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' "$folder/node_modules/$package/package.json" 2>/dev/null || true)
    [[ $installed == "$pinned" ]] || missing+=("$package $pinned")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "setup: installing ${missing[*]} from the npm registry" >&2
  # nodejs brings npm where it comes from its makers; Debian's own nodejs does not.
  if ! command -v npm >/dev/null; then
    step "apt-get install npm" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends npm
  fi
  step "npm install of tests/web/package.json" \
    npm install --prefix "$folder" --no-package-lock --no-save --ignore-scripts --no-audit --no-fund --loglevel=error
}

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  install_npm_packages
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "setup: missing packages (${missing[*]}); run as root to install them" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  step "dpkg --add-architecture i386" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
step "apt-get update" apt-get update -q
step "apt-get install of ${missing[*]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
install_npm_packages
