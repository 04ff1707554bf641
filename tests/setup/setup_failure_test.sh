#!/usr/bin/env bash
# A failing install step must end scripts/setup.sh with a line that names the
# step and shows the tool's own error, not silently, for each purpose's list; the
# run command's set-up never touches npm; and the check of the npm packages
# against their lock names what differs. Each case runs a copy of the script in a
# folder of its own, so nothing of the checkout is installed or changed.
#   tests/setup/setup_failure_test.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with the script and the page tests' locked packages, no node_modules.
make_tree() {
  local tree=$work/$1
  mkdir -p "$tree/scripts/setup" "$tree/scripts/wine" "$tree/tests/web"
  cp "$root/scripts/setup.sh" "$tree/scripts/"
  cp "$root/scripts/setup/lock-installed.js" "$tree/scripts/setup/"
  cp "$root/scripts/wine/arch" "$tree/scripts/wine/"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$tree/tests/web/"
  echo "$tree"
}

# expect NAME STATUS OUTPUT WANTED...: a non-zero exit, and every wanted line in the output.
expect() {
  local name=$1 status=$2 output=$3 want
  shift 3
  if [[ $status -eq 0 ]]; then
    echo "FAIL $name: setup exited 0"
    failures=$((failures + 1))
    return
  fi
  for want in "$@"; do
    if ! grep -qF -- "$want" <<<"$output"; then
      echo "FAIL $name: no line with «$want» in:"
      sed 's/^/  | /' <<<"$output"
      failures=$((failures + 1))
      return
    fi
  done
  echo "ok   $name (exit $status)"
}

# 1. npm cannot reach its registry: here one that refuses every connection, with
# an empty cache of its own, so nothing can come from an earlier install.
tree=$(make_tree npm)
status=0
output=$(npm_config_registry=http://127.0.0.1:9/ npm_config_cache="$work/npm-cache" npm_config_fetch_retries=0 \
  bash "$tree/scripts/setup.sh" test 2>&1) || status=$?
expect "unreachable npm registry" "$status" "$output" \
  "setup: FAILED: npm ci of tests/web/package-lock.json" "ECONNREFUSED"
[[ ! -d $tree/tests/web/node_modules/axe-core ]] || { echo "FAIL: axe-core installed anyway"; failures=$((failures + 1)); }

# 2. apt cannot install: stand-ins for Debian's tools on the PATH say every
# package is missing, and apt-get install fails as it does for a package that
# no source offers. Each purpose asks for its own list: the failing step names
# it, with a package only that list (or the larger ones) has, and without what
# only a larger one has.
stubs=$work/stubs
mkdir -p "$stubs"
printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-query"
printf '#!/bin/sh\necho i386\n' >"$stubs/dpkg"
printf '#!/bin/sh\necho 0\n' >"$stubs/id"
cat >"$stubs/apt-get" <<'STUB'
#!/bin/sh
case " $* " in
  *" update "*) exit 0 ;;
  *) for last; do :; done; echo "E: Unable to locate package $last" >&2; exit 100 ;;
esac
STUB
chmod +x "$stubs"/*
# purpose, a package its list has, a package its list must not have
for row in "run xvfb emscripten" "release emscripten wine" "test chromium qemu-system-x86" "vm qemu-system-x86 -" \
    "fuzz libclang-rt-14-dev wine"; do
  read -r purpose has lacks <<<"$row"
  tree=$(make_tree "apt-$purpose")
  status=0
  output=$(PATH="$stubs:$PATH" bash "$tree/scripts/setup.sh" "$purpose" 2>&1) || status=$?
  expect "apt-get install fails ($purpose)" "$status" "$output" "setup: FAILED: apt-get install of cmake" \
    "E: Unable to locate package"
  failed=$(grep -F "setup: FAILED: apt-get install of" <<<"$output" || true)
  if [[ " $failed " != *" $has "* || " $failed " == *" $lacks "* ]]; then
    echo "FAIL $purpose: its list should have $has and not $lacks: $failed"
    failures=$((failures + 1))
  fi
  [[ $status -eq 100 ]] || { echo "FAIL $purpose: exit $status, not apt-get's 100"; failures=$((failures + 1)); }
done

# 3. The run command's set-up, with every package of its list installed on this
# machine, needs neither node nor npm: stand-ins that fail loudly prove no call.
tree=$(make_tree run)
nonode=$work/nonode
mkdir -p "$nonode"
for tool in node npm; do printf '#!/bin/sh\necho "%s was called" >&2\nexit 99\n' "$tool" >"$nonode/$tool"; done
chmod +x "$nonode"/*
status=0
output=$(PATH="$nonode:$PATH" bash "$tree/scripts/setup.sh" run 2>&1) || status=$?
if [[ $status -ne 0 || $output == *"was called"* || -e $tree/tests/web/node_modules ]]; then
  echo "FAIL run's set-up (exit $status) touched node or npm:"
  sed 's/^/  | /' <<<"$output"
  failures=$((failures + 1))
else
  echo "ok   run's set-up without node or npm"
fi

# 4. What is installed is held against the lock: a tree holding every locked package at
# its version (an optional one left out) passes; one package at another version, or a
# required one missing, is named, so set-up installs the lock again.
tree=$(make_tree lock)
python3 - "$tree/tests/web" <<'PY'
import json, os, sys
folder = sys.argv[1]
lock = json.load(open(os.path.join(folder, "package-lock.json")))
for where, entry in lock["packages"].items():
    if where and not entry.get("optional"):
        os.makedirs(os.path.join(folder, where), exist_ok=True)
        json.dump({"version": entry["version"]}, open(os.path.join(folder, where, "package.json"), "w"))
PY
check_lock() {
  local name=$1 want=$2 output status=0
  output=$(node "$tree/scripts/setup/lock-installed.js" "$tree/tests/web" 2>&1) || status=$?
  if [[ $want == same && $status -eq 0 ]] || [[ $want != same && $status -ne 0 && $output == *"$want"* ]]; then
    echo "ok   lock check: $name"
  else
    echo "FAIL lock check: $name (exit $status): $output"
    failures=$((failures + 1))
  fi
}
check_lock "as locked" same
printf '{"version": "0.0.1"}' >"$tree/tests/web/node_modules/axe-core/package.json"
check_lock "a package at another version" "node_modules/axe-core: 0.0.1, the lock says"
rm -r "$tree/tests/web/node_modules/axe-core"
check_lock "a package missing" "node_modules/axe-core: not installed"

[[ $failures -eq 0 ]]
