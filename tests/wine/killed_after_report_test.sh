#!/usr/bin/env bash
# scripts/wine/run on a test program that Wine's server killed (SIGKILL): after a
# complete report, the report is the verdict; before one, the kill is. The loader is
# a stand-in that writes the report GoogleTest would, where GTEST_OUTPUT says, and
# then ends as the row says. No Wine is needed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/loader" <<'LOADER'
#!/usr/bin/env bash
# $2: the report (passed, failed or none), $3: how it ends (killed, or an exit code).
path=${GTEST_OUTPUT#xml:Z:}
path=${path//\\//}
case $2 in
  passed) printf '<?xml version="1.0"?>\n<testsuites tests="2" failures="0" disabled="0" errors="0" name="AllTests">\n</testsuites>\n' >"$path" ;;
  failed) printf '<?xml version="1.0"?>\n<testsuites tests="2" failures="1" disabled="0" errors="0" name="AllTests">\n</testsuites>\n' >"$path" ;;
  half) printf '<?xml version="1.0"?>\n<testsuites tests="2" failures="0" disabled="0" errors="0" name="AllTests">\n' >"$path" ;;
esac
if [[ $3 == killed ]]; then kill -KILL $$; fi
exit "$3"
LOADER
chmod +x "$work/loader"
touch "$work/program.exe"
failed=0
# report, end, with KALK_GTEST, want
while read -r report end gtest want; do
  status=0
  KALK_WINE_LOADER=$work/loader KALK_GTEST=$gtest KALK_BUILD_DIR=$work \
    "$root/scripts/wine/run" "$work/program.exe" "$report" "$end" 2>/dev/null || status=$?
  if [[ $status != "$want" ]]; then
    echo "FAILED: report $report, ended $end, KALK_GTEST=$gtest: status $status, want $want"
    failed=1
  fi
done <<'ROWS'
passed killed 1 0
failed killed 1 1
half   killed 1 137
none   killed 1 137
passed 0      1 0
passed 3      1 3
failed 0      1 0
none   killed 0 137
ROWS
((failed == 0)) && echo "passed: a test program killed after its report has its report's verdict"
exit "$failed"
