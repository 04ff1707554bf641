#!/usr/bin/env bash
# A Wine session whose explorer is held up for longer than Wine itself waits for
# it still hands its command a desktop that takes windows. The command is
# the build's desktop_ready.exe, whose status is the test's. Runs in a display
# and a prefix of its own (scripts/wine/own-session), beside the other tests.
#   tests/wine/slow_desktop_test.sh BUILD_DIR [HOLD]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath "$1")
hold=${2:-20}
name=slow-desktop
prefix=$(realpath -m "${WINEPREFIX:-$build/wineprefix}")-$name

# Stops each explorer of this prefix as it appears and lets them go HOLD seconds
# after desktop_ready.exe first started in the prefix: longer than Wine has that
# program wait for explorer. Gives up once the session has ended.
of_prefix() { tr '\0' '\n' 2>/dev/null <"/proc/$1/environ" | grep -qxF "WINEPREFIX=$prefix"; }
hold_explorers() {
  set +e  # a process may end between being listed and being looked at
  local stopped=() others=() end='' pid line tick
  # An explorer caught late has set the desktop up already and nothing is tested,
  # so the loop polls every few milliseconds, stops an explorer before looking
  # whose it is, and starts no process for its pause.
  exec {tick}<> <(:)
  while if [[ -n $end ]]; then ((SECONDS < end)); else [[ ! -e $done ]]; fi; do
    # Explorer from its first command line on (its loader's); desktop_ready.exe
    # itself, not the scripts that name it on their command lines.
    while read -r pid line; do
      if [[ $line == *'explorer.exe /desktop' ]]; then
        [[ " ${stopped[*]} ${others[*]} " == *" $pid "* ]] && continue
        kill -STOP "$pid" 2>/dev/null || continue
        if of_prefix "$pid"; then
          stopped+=("$pid") && echo "held explorer $pid"
        else  # another test's, let go at once and never stopped again
          kill -CONT "$pid" && others+=("$pid")
        fi
      elif [[ -z $end ]] && of_prefix "$pid"; then
        end=$((SECONDS + hold)) && echo "desktop_ready.exe started"
      fi
    done < <(pgrep -af 'explorer\.exe /desktop$|^[^ ]*desktop_ready\.exe$')
    read -rt 0.003 -u "$tick" || true
  done
  ((${#stopped[@]})) && kill -CONT "${stopped[@]}" 2>/dev/null
  echo "let ${#stopped[@]} explorer(s) go"
  ((${#stopped[@]}))
}

done=$build/$name.done
rm -f "$done"
hold_explorers >"$build/$name.log" 2>&1 &
holder=$!
trap 'kill "$holder" 2>/dev/null || true; pkill -CONT -f "explorer\.exe /desktop" 2>/dev/null || true' EXIT
status=0
"$root/scripts/wine/own-session" "$build/wineprefix" "$name" "$root/scripts/wine/run" "$build/tests/desktop_ready.exe" ||
  status=$?
touch "$done"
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
