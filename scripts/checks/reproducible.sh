#!/usr/bin/env bash
# Builds the release twice, from copies of this source tree at two different
# paths with clean build folders, and checks that the .exe and the zip come out
# byte for byte the same.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
work=$root/build/reproducible
rm -rf "$work"
copies=("$work/a/src" "$work/a-longer-path/another/kalkulator-treningu")
for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    [[ -e $f ]] && printf '%s\0' "$f"
  done | xargs -0 cp --parents -t "$copy"
  (cd "$copy" && scripts/release.sh --build-dir "$copy/build" --dist "$copy/dist")
done

status=0
for file in build/app/kalkulator.exe dist/SHA256SUMS "dist/$(cd "${copies[0]}/dist" && ls -- *.zip)"; do
  if cmp "${copies[0]}/$file" "${copies[1]}/$file"; then
    echo "same bytes: $file ($(stat -c %s "${copies[0]}/$file") bytes, sha256 $(sha256sum "${copies[0]}/$file" | cut -c1-16)…)"
  else
    echo "DIFFERENT: $file"
    status=1
  fi
done
# Neither build folder's path may be inside the program.
for copy in "${copies[@]}"; do
  if grep -qaF "$copy" "${copies[0]}/build/app/kalkulator.exe"; then echo "DIFFERENT: a build path is inside the .exe"; status=1; fi
done
[[ $status == 0 ]] && rm -rf "$work"
exit $status
