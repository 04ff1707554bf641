#!/usr/bin/env bash
# Checks that every C++ file of the project is laid out as .clang-format says,
# with Debian's clang-format-14. Prints the files that differ; fails if any do.
# To lay them out: clang-format-14 -i FILE...
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
mapfile -d '' files < <(find app core ui web tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
status=0
for f in "${files[@]}"; do
  if ! clang-format-14 --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "not as .clang-format lays it out: $f"
    status=1
  fi
done
[[ $status == 0 ]] && echo "layout: ${#files[@]} files as .clang-format lays them out"
exit $status
