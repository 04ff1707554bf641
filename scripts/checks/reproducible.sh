#!/usr/bin/env bash
# Builds the release twice, from copies of this source tree at two different
# paths with clean build folders, and checks that the .exe and everything shipped
# (the zips, the page, the site's files, SHA256SUMS) come out byte for byte the
# same, that a player can check one download against SHA256SUMS, and that they
# say one version: the .exe's version resource, its manifest and the shipped
# names (scripts/checks/versions.py). Works in a git clone and in a source
# archive without git alike.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
# The check proves that two builds agree, not which day it is: the zip's entry
# times are the last commit's where there is history, else a fixed date
# (2020-01-01 00:00:00 UTC), unless SOURCE_DATE_EPOCH is set.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || SOURCE_DATE_EPOCH=1577836800
fi
export SOURCE_DATE_EPOCH

# The tree's files: what git knows (tracked, or new and not ignored), or without
# git everything but the build and release folders.
source_files() {
  if git rev-parse --show-toplevel 2>/dev/null | grep -qxF "$root"; then
    git ls-files -z --cached --others --exclude-standard
  else
    find . \( -path ./build -o -path ./dist -o -path ./.git -o -name __pycache__ \) -prune -o -type f -printf '%P\0'
  fi
}
work=$root/build/reproducible
rm -rf "$work"
copies=("$work/a/src" "$work/a-longer-path/another/kalkulator-treningu")
for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  source_files | while IFS= read -r -d '' f; do
    [[ -e $f ]] && printf '%s\0' "$f"
  done | xargs -0 cp --parents -t "$copy"
  (cd "$copy" && scripts/release.sh --build-dir "$copy/build" --dist "$copy/dist")
done

status=0
shipped=(build/app/kalkulator.exe $(cd "${copies[0]}" && ls -d -- dist/SHA256SUMS dist/*.zip dist/*.html dist/*-site/*))
for file in "${shipped[@]}"; do
  if cmp "${copies[0]}/$file" "${copies[1]}/$file"; then
    echo "same bytes: $file ($(stat -c %s "${copies[0]}/$file") bytes, sha256 $(sha256sum "${copies[0]}/$file" | cut -c1-16)…)"
  else
    echo "DIFFERENT: $file"
    status=1
  fi
done
# Neither build folder's path may be inside anything shipped.
for copy in "${copies[@]}"; do
  for file in "${shipped[@]}"; do
    if grep -qaF "$copy" "${copies[0]}/$file"; then echo "DIFFERENT: a build path is inside $file"; status=1; fi
  done
done
# A player who downloaded one file and SHA256SUMS checks it as the docs say, and
# a damaged download fails the same check.
player=$work/player
for download in $(cd "${copies[0]}/dist" && ls -- *-win32.zip *.html); do
  rm -rf "$player" && mkdir -p "$player"
  cp "${copies[0]}/dist/$download" "${copies[0]}/dist/SHA256SUMS" "$player/"
  if ! (cd "$player" && sha256sum -c --ignore-missing SHA256SUMS >/dev/null); then
    echo "CHECKSUM: sha256sum -c --ignore-missing SHA256SUMS fails beside $download alone"
    status=1
  fi
  printf 'x' >>"$player/$download"
  if (cd "$player" && sha256sum -c --ignore-missing SHA256SUMS >/dev/null 2>&1); then
    echo "CHECKSUM: a damaged $download passes"
    status=1
  fi
done
[[ $status == 0 ]] && echo "a player's check: each download beside SHA256SUMS alone passes; damaged, fails"
# One version in the .exe's resources, its manifest and every shipped name.
python3 scripts/checks/versions.py "${copies[0]}/build/app/kalkulator.exe" "${copies[0]}/dist" || status=1
[[ $status == 0 ]] && rm -rf "$work"
exit $status
