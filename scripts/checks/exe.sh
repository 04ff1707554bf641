#!/usr/bin/env bash
# Checks the hardening of a built .exe: ASLR with relocations, DEP, no section
# both writable and executable, only Windows system DLLs imported, the expected
# PE kind, only functions Windows 7 has, the manifest (common controls 6,
# supported systems, density awareness), no
# link time stamp, none of the C++ library's exception, RTTI or thread machinery,
# and the size budget. Prints a table; fails on any miss.
set -uo pipefail
exe=$1
arch=${2:-i686}
objdump=x86_64-w64-mingw32-objdump
headers=$($objdump -p "$exe")
sections=$($objdump -h "$exe")
failed=0

check() {  # name, then a command that succeeds when the check holds
  local name=$1
  shift
  if "$@" >/dev/null 2>&1; then printf '%-44s yes\n' "$name"; else printf '%-44s NO\n' "$name"; failed=1; fi
}

want_format=pei-i386
[[ $arch == x86_64 ]] && want_format=pei-x86-64
check "format $want_format" grep -q "file format $want_format" <<<"$headers"
check "DYNAMIC_BASE (ASLR)" grep -qw DYNAMIC_BASE <<<"$headers"
check "NX_COMPAT (DEP)" grep -qw NX_COMPAT <<<"$headers"
check ".reloc section present" grep -qE '^\s+[0-9]+ \.reloc ' <<<"$sections"
# objdump marks a section writable by leaving out READONLY.
check "no section writable and executable" bash -c '! grep -A1 -E "^\s+[0-9]+ " <<<"$1" | grep "CODE" | grep -vq READONLY' _ "$sections"
system='^(KERNEL32|USER32|GDI32|COMCTL32|ole32|OLE32|msvcrt|ADVAPI32)\.(dll|DLL)$'
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
check "imports only system DLLs ($(echo $imports | tr ' ' ','))" bash -c '! grep -vqE "$1" <<<"$2"' _ "$system" "$imports"
# Every imported function must be one that Windows 7 has: the list names each
# one the program may import, so a newer one fails here rather than at a player's
# start on Windows 7 ("entry point not found").
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
imported=$(awk '/^\tDLL Name: / {dll = toupper($3); next}
  /^\t[0-9a-f]+\t *[0-9]+ +[^ ]+$/ && dll {print dll, $3}' <<<"$headers" | sort -u)
unlisted=$(comm -23 <(echo "$imported") <(grep -v '^#' "$here/windows7-imports.txt" | sort -u) | tr '\n' ',')
check "imports only what Windows 7 has (${unlisted:-$(wc -l <<<"$imported") functions})" test -z "$unlisted" -a -n "$imported"
check "common-controls 6 manifest" grep -qa 'Microsoft.Windows.Common-Controls' "$exe"
# Vista, 7, 8, 8.1, 10 and 11: without these, newer Windows runs the program in an older one's manner.
supported_os=(e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a
  4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a)
check "manifest: supportedOS Vista to 10/11" bash -c 'for id in "${@:2}"; do grep -qa "<supportedOS Id=\"{$id}\"/>" "$1" || exit 1; done' _ "$exe" "${supported_os[@]}"
check "manifest: per-monitor v2 density awareness" grep -qa '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>' "$exe"
check "manifest: true/pm for Windows 7 to 8.1" grep -qa '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' "$exe"
check "no link time stamp in the PE header" grep -qE '^Time/Date\s+Thu Jan  1 00:00:00 1970' <<<"$headers"
check "static C++ runtime (no libstdc++/libgcc/winpthread DLL)" bash -c '! grep -qiE "libstdc|libgcc|winpthread" <<<"$1"' _ "$imports"
# The program is built without exceptions and RTTI and runs one thread: the type
# name of std::exception, the terminate handler's message and the thread
# library's names would only be here if that machinery had come back.
check "no exception, RTTI or thread machinery" bash -c '! grep -qaE "St9exception|terminate called|pthread" "$1"' _ "$exe"
# 64-bit Windows (and Wine) unwinds every frame by its function's entry in .pdata,
# to report a fault or reach the handler above it: the program's code must have them,
# not only the runtime's (docs/hardening.md).
if [[ $arch == x86_64 ]]; then
  text_size=$((16#$(awk '$2 == ".text" {print $3}' <<<"$sections")))
  covered=0
  while read -r begin end; do
    covered=$((covered + 16#$end - 16#$begin))
  done < <($objdump -x "$exe" | sed -n '/The Function Table/,/^$/s/^ *[0-9a-f]*:\s*\([0-9a-f]*\) \([0-9a-f]*\) .*/\1 \2/p')
  check "unwind data (.pdata) for 80 % of the code ($covered of $text_size bytes)" test $((covered * 100)) -ge $((text_size * 80))
fi
# The size budget, in bytes. What it holds, and why it is what it is, is written
# once, in docs/hardening.md ("What the program carries"); a change that makes the
# .exe larger raises it here and says why there. The x86_64 twin has its own.
budget=40448
[[ $arch == x86_64 ]] && budget=43520
size=$(stat -c %s "$exe")
check "size $size bytes within the budget of $budget" test "$size" -le "$budget"
exit $failed
