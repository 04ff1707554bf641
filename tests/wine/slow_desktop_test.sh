#!/usr/bin/env bash
# A Wine session whose explorer is held up for longer than Wine itself waits for
# it still hands its command a desktop that takes windows, and keeps it: the
# command opens a window at once, and again after the desktop has stood unused
# for longer than Wine keeps a desktop that no program but explorer uses, while
# any explorer started meanwhile would be held up as the first was. The windows
# are the build's desktop_ready.exe, whose status is the test's. Runs in a display
# and a prefix of its own (scripts/wine/own-session), beside the other tests.
#   tests/wine/slow_desktop_test.sh BUILD_DIR [HOLD]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath "$1")
hold=${2:-20}
name=slow-desktop
prefix=$(realpath -m "${WINEPREFIX:-$build/wineprefix}")-$name

of_prefix() { tr '\0' '\n' 2>/dev/null <"/proc/$1/environ" | grep -qxF "WINEPREFIX=$prefix"; }
# Sets line to the command line in the /proc file $1, its arguments joined by
# spaces. Wine pads the command line it writes over the loader's with NULs. The
# test reads command lines itself: a pgrep a look costs several times as much.
read_command_line() {
  local args
  mapfile -d '' -t args 2>/dev/null <"$1" || return 1
  line=${args[*]}
  line=${line%"${line##*[! ]}"}
}
# Whether this prefix's session has started.
session_started() {
  local f line
  for f in /proc/[0-9]*/cmdline; do
    read_command_line "$f" && [[ $line == *"wine/session $prefix "* ]] && return 0
  done
  return 1
}
# Stops each explorer of this prefix as it appears. Those of the session's start
# go HOLD seconds after desktop_ready.exe first started in the prefix, longer than
# Wine has that program wait for explorer; one that appears once the command has
# had its first window (Wine started explorer again) goes HOLD seconds after it
# was caught. Gives up once the session has ended.
hold_explorers() {
  set +e  # a process may end between being listed and being looked at
  local stopped=() others=() held=0 started='' release='' let_go='' f line pid tick slow=${KALK_SLOWDOWN:-1} pause
  exec {tick}<> <(:)  # pauses without starting a process: read -t on a pipe nobody writes
  # Until the session of this prefix starts (after the prefix is copied and the
  # display is up: most of the test's time on an emulated machine) a look now
  # and then is enough. From then on an explorer caught late has set the desktop
  # up already and nothing is tested, so the loop looks every few milliseconds
  # (stretched as every deadline) and stops an explorer before asking whose it is.
  printf -v pause '%d.%03d' $((50 * slow / 1000)) $((50 * slow % 1000))
  until session_started || [[ -e $done ]]; do read -rt "$pause" -u "$tick"; done
  printf -v pause '%d.%03d' $((3 * slow / 1000)) $((3 * slow % 1000))
  while [[ ! -e $done ]]; do
    for f in /proc/[0-9]*/cmdline; do
      read_command_line "$f" || continue
      pid=${f:6:-8}
      # Explorer once Wine has set it up (its own command line, not its loader's:
      # one stopped before that is waited for without end, as a slow explorer is
      # not); desktop_ready.exe or its loader, not the scripts (bash ...) that name it.
      if [[ $line == [A-Z]:\\*'\explorer.exe /desktop' ]]; then
        [[ " ${stopped[*]} ${others[*]} " == *" $pid "* ]] && continue
        kill -STOP "$pid" 2>/dev/null || continue
        if of_prefix "$pid" && [[ -z $let_go || -e $first ]]; then
          stopped+=("$pid") && held=$((held + 1)) && echo "held explorer $pid"
          [[ -e $first ]] && release=$((SECONDS + hold))
        else  # another test's, or the start's once those held have gone: let go at once, never stopped again
          kill -CONT "$pid" && others+=("$pid")
        fi
      elif [[ -z $started && $line == /*desktop_ready.exe* ]] && of_prefix "$pid"; then
        started=1 && release=$((SECONDS + hold)) && echo "desktop_ready.exe started"
      fi
    done
    if [[ -n $release ]] && ((SECONDS >= release)); then
      ((${#stopped[@]})) && kill -CONT "${stopped[@]}" 2>/dev/null && echo "let ${#stopped[@]} explorer(s) go"
      others+=("${stopped[@]}") && stopped=() && release='' && let_go=1
    fi
    read -rt "$pause" -u "$tick"
  done
  ((${#stopped[@]})) && kill -CONT "${stopped[@]}" 2>/dev/null && echo "let ${#stopped[@]} explorer(s) go"
  echo "held $held explorer(s) in all"
  ((held))
}

done=$build/$name.done
first=$build/$name.first-window
rm -f "$done" "$first"
hold_explorers >"$build/$name.log" 2>&1 &
holder=$!
trap 'kill "$holder" 2>/dev/null || true; pkill -CONT -f "explorer\.exe /desktop" 2>/dev/null || true' EXIT
status=0
# The pause is longer than the second for which Wine keeps a desktop that only explorer uses.
"$root/scripts/wine/own-session" "$build/wineprefix" "$name" bash -c \
  '"$1" "$2" && touch "$4" && echo "a window at once" && sleep "$3" && "$1" "$2" && echo "a window after $3 s unused"' \
  - "$root/scripts/wine/run" "$build/tests/desktop_ready.exe" "$((3 * ${KALK_SLOWDOWN:-1}))" "$first" || status=$?
touch "$done"
held=0
wait "$holder" || held=$?
cat "$build/$name.log"
if [[ $held != 0 ]]; then
  echo "FAILED: no explorer of $prefix was seen to hold up, so nothing was tested"
  exit 1
fi
if [[ $status != 0 ]]; then
  echo "FAILED: the command of a session with a late explorer could not open a window, at once or after a pause (status $status)"
  exit 1
fi
echo "passed: the command opened a window at once and after a pause"
