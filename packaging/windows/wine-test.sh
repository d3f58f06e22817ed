#!/usr/bin/env bash
# CTest's emulator in the Windows build: runs one test program under Wine. A Qt Test program
# there prints nothing into a pipe, so its report goes to a file (-o file,txt), which is
# printed afterwards for CTest and kept for build.sh's counts (test-counts.py).
# Environment (set by build.sh): WINEPREFIX, WINEPATH, QUIZ_WINE_RESULTS.
set -uo pipefail
program=$1
shift
# shellcheck source=packaging/windows/wine.sh
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/wine.sh"
name=$(basename "$program" .exe)
results=${QUIZ_WINE_RESULTS:-${TMPDIR:-/tmp}}
report=$results/$name.txt
log=$results/$name.log
rm -f "$report" "$log"

imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
args=("$@")
grep -qx 'Qt6Test.dll' <<<"$imports" && args+=(-o "$report,txt")

# Wine's own helper processes, started by whichever program needs them first, live on after
# it; given CTest's pipe they would hold it open, and CTest would wait for them. So Wine
# writes into a file, shown when the program has ended. The time limit is within CTest's
# 300 s, so that a hung program is stopped and its report still shows.
timeout -k 10 240 "$WINE" "$program" "${args[@]}" </dev/null >"$log" 2>&1
status=$?
tr -d '\r' <"$log" | grep -av 'FS volume label and serial are not available' || true
if [[ -f $report ]]; then
    tr -d '\r' <"$report"
elif grep -qx 'Qt6Test.dll' <<<"$imports"; then
    printf '%s left no report (exit status %d)\n' "$name" "$status"
fi
((status == 124)) && printf '%s did not finish within 240 s\n' "$name"
exit "$status"
