#!/usr/bin/env bash
# A Wine session whose explorer is held up for longer than Wine itself waits for
# it (every explorer of the session stopped for HOLD seconds as soon as it
# appears) still hands its command a desktop that takes windows. The command is
# the build's desktop_ready.exe, whose status is the test's. Runs in a display
# and a prefix of its own (scripts/wine/own-session), beside the other tests.
#   tests/wine/slow_desktop_test.sh BUILD_DIR [HOLD]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath "$1")
hold=${2:-15}
name=slow-desktop
prefix=$(realpath -m "${WINEPREFIX:-$build/wineprefix}")-$name

# Stops each explorer of this prefix once, holds them all, lets them go.
hold_explorers() {
  set +e  # a process may end between being listed and being looked at
  local stopped=() end=$((SECONDS + hold)) pid
  while ((SECONDS < end)); do
    for pid in $(pgrep -f 'explorer\.exe /desktop' || true); do
      [[ " ${stopped[*]} " == *" $pid "* ]] && continue
      tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$prefix" || continue
      kill -STOP "$pid" 2>/dev/null && stopped+=("$pid") && echo "held explorer $pid"
    done
    sleep 0.01
  done
  ((${#stopped[@]})) && kill -CONT "${stopped[@]}" 2>/dev/null
  echo "let ${#stopped[@]} explorer(s) go after ${hold} s"
  ((${#stopped[@]}))
}

hold_explorers >"$build/$name.log" 2>&1 &
holder=$!
trap 'kill "$holder" 2>/dev/null || true; pkill -CONT -f "explorer\.exe /desktop" 2>/dev/null || true' EXIT
status=0
"$root/scripts/wine/own-session" "$build/wineprefix" "$name" "$root/scripts/wine/run" "$build/tests/desktop_ready.exe" ||
  status=$?
held=0
wait "$holder" || held=$?
cat "$build/$name.log"
if [[ $held != 0 ]]; then
  echo "FAILED: no explorer of $prefix was seen to hold up, so nothing was tested"
  exit 1
fi
if [[ $status != 0 ]]; then
  echo "FAILED: the command of a session with a late explorer could not open a window (status $status)"
  exit 1
fi
echo "passed: the command opened a window"
