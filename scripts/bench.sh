#!/usr/bin/env bash
# Builds in release mode and prints the performance tables: the calculator
# beside the baseline program under Wine, the web page beside a bare page in
# headless Chromium, then the core's benchmarks.
#   scripts/bench.sh [--idle-seconds N] [--runs N]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh test
jobs=$(nproc)
arch=$(scripts/wine/arch)
for a in $(printf '%s\n' i686 "$arch" | sort -u); do
  cmake -S . -B "build/win-$a" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKALK_WINDOWS_ARCH="$a" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "build/win-$a" -j "$jobs" --target kalkulator baseline e2e_driver desktop_ready >/dev/null
done
cmake -S . -B build/bench-native -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/bench-native -j "$jobs" --target core_benchmark >/dev/null
scripts/web/build build/web >/dev/null
# The party's figures beside 0b9cd11, whose web/ is the last before a tab's sheets became
# a state machine (KALK_WEB_BASELINE names another), its site built the same way from a worktree of its own.
web_baseline=${KALK_WEB_BASELINE:-0b9cd11}
baseline_tree=build/web-baseline/tree
if [[ $(git -C "$baseline_tree" rev-parse HEAD 2>/dev/null) != $(git rev-parse "$web_baseline^{commit}") ]]; then
  rm -rf "$baseline_tree"
  git worktree prune
  git worktree add -f --detach "$baseline_tree" "$web_baseline" >/dev/null
  (cd "$baseline_tree" && scripts/web/build "$root/build/web-baseline/web" >/dev/null)
fi

echo "== the calculator beside the baseline, under Wine ($arch build)"
scripts/wine/with-display scripts/wine/session "build/win-$arch/wineprefix" python3 bench/bench.py --build-dir "build/win-$arch" \
  --shipped-exe build/win-i686/app/kalkulator.exe --shipped-baseline build/win-i686/bench/baseline.exe "$@"
echo
# Lighthouse for the page's mobile score, at the version bench/lighthouse/package-lock.json locks.
if ! cmp -s <(node -p "require('./bench/lighthouse/package-lock.json').packages['node_modules/lighthouse'].version") \
    <(node -p "require('./bench/lighthouse/node_modules/lighthouse/package.json').version" 2>/dev/null); then
  npm ci --prefix bench/lighthouse --ignore-scripts --no-audit --no-fund --loglevel=error
fi
echo "== the web page beside a bare page with the same form, in headless Chromium"
/usr/bin/python3 bench/web_bench.py --page build/web/kalkulator-treningu.html --site build/web/site --lighthouse 5 \
  --baseline-site build/web-baseline/web/site
echo
echo "== core benchmarks (native)"
build/bench-native/bench/core_benchmark --benchmark_min_time=0.2
