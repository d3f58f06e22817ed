#!/usr/bin/env bash
# CTest's emulator in the Windows build: runs one test program under Wine. A Qt Test program
# there prints nothing into a pipe, so its report goes to a file (-o file,txt), which is
# printed afterwards for CTest and kept, with its last line, for build.sh's counts.
# Environment (set by build.sh): WINEPREFIX, WINEPATH, QUIZ_WINE_RESULTS.
set -uo pipefail
program=$1
shift
WINE=/usr/lib/wine/wine64
name=$(basename "$program" .exe)
results=${QUIZ_WINE_RESULTS:-${TMPDIR:-/tmp}}

if ! x86_64-w64-mingw32-objdump -p "$program" | grep -q 'DLL Name: Qt6Test.dll'; then
    # Not a Qt Test program (the fuzz replays, the seed check): its output passes as is.
    exec timeout -k 10 280 "$WINE" "$program" "$@"
fi

report=$results/$name.txt
rm -f "$report"
# Within CTest's 300 s, so that a hung program is stopped and its report still shows.
timeout -k 10 280 "$WINE" "$program" "$@" -o "$report,txt"
status=$?
if [[ -f $report ]]; then
    # Wine's console turns line ends into CRLF.
    tr -d '\r' <"$report"
    grep -a '^Totals: ' "$report" | tr -d '\r' | tail -n 1 >"$results/$name.totals"
else
    printf '%s left no report (exit status %d)\n' "$name" "$status"
fi
((status == 124)) && printf '%s did not finish within 280 s\n' "$name"
exit "$status"
