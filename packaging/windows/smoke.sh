#!/usr/bin/env bash
# The Windows programs as a teacher gets them, under Wine on a virtual display: each .exe of
# the portable folder shows its window with its caption (as tests/smoke does on Linux), and
# quiztool.exe reads a Windows-1251 test; then the installer installs silently (/S) into a
# fresh Wine prefix, with its shortcuts and the .tst association, the installed runner
# starts with nothing else on its path, and the uninstaller (/S) takes all of it away.
# Usage: smoke.sh <build folder> <portable folder> <installer>
set -euo pipefail
OUT=$1 STAGE=$2 SETUP=$3
ROOT=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../.." && pwd)
# shellcheck source=tests/smoke/lib.sh
source "$ROOT/tests/smoke/lib.sh"

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
# Wine's first start in a prefix takes longer than a program's.
restart_deadline 120

failures=0
check() {
    if "$@"; then
        say "ok: ${CHECK_WHAT:-$*}"
    else
        printf 'FAIL: %s\n' "${CHECK_WHAT:-$*}" >&2
        failures=$((failures + 1))
    fi
}

# A fresh prefix with Arial mapped as in the tests (build.sh's wine_prefix), windows on the
# X server (no QT_QPA_PLATFORM in its registry).
new_prefix() {
    local prefix=$1
    rm -rf "$prefix"
    mkdir -p "$prefix"
    WINEPREFIX=$prefix "$WINE" wineboot -i >/dev/null 2>&1 || true
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n"Arial"="Liberation Sans"\n"Tahoma"="Liberation Sans"\n"MS Sans Serif"="Liberation Sans"\n' \
        >"$prefix/fonts.reg"
    WINEPREFIX=$prefix "$WINE" regedit /S "Z:${prefix//\//\\}\\fonts.reg"
    WINEPREFIX=$prefix "$WINESERVER" -w
}

# shows <exe> <caption>...: the program shows a window with each caption in turn.
shows() {
    local exe=$1
    shift
    (cd "$SMOKE_TMP" && exec "$WINE" "$exe") >"$APP_LOG" 2>&1 &
    APP_PID=$!
    say "started $(basename "$exe") under Wine (pid $APP_PID)"
    local caption id
    for caption in "$@"; do
        id=$(wait_for_window "$caption" "from $(basename "$exe")") || return 1
        say "window $id: $caption"
    done
    stop_program
    WINEPREFIX=$WINEPREFIX "$WINESERVER" -k 2>/dev/null || true
}

RUNNER_CAPTIONS=('Добро пожаловать в программу теста "Кругозорик"!!!' 'Программа тестирования "Кругозорик"')
EDITOR_CAPTIONS=('Редактор тестов')

require_tools
start_x_server

# 1. The portable folder.
export WINEPREFIX=$OUT/wine-smoke
new_prefix "$WINEPREFIX"
CHECK_WHAT="quizrunner.exe shows its splash and main windows" check shows "$STAGE/quizrunner.exe" "${RUNNER_CAPTIONS[@]}"
restart_deadline 60
CHECK_WHAT="quizbuilder.exe shows its main window" check shows "$STAGE/quizbuilder.exe" "${EDITOR_CAPTIONS[@]}"
restart_deadline 60
fixture=$ROOT/tests/fixtures/three_questions.tst
tool_shows() {
    local out
    out=$("$WINE" "$STAGE/quiztool.exe" show "$fixture" 2>&1 | tr -d '\r') || return 1
    printf '%s\n' "$out" | head -n 3 | sed 's/^/    /'
    # The Windows-1251 title, Ё and № included, came through as on Linux.
    [[ $(head -n 1 <<<"$out") == 'Русский язык: буквы Ё и ё, № 1' ]]
}
CHECK_WHAT="quiztool.exe show prints ${fixture##*/} in Russian" check tool_shows
"$WINESERVER" -k 2>/dev/null || true

# 2. The installer, silently, into a prefix of its own.
export WINEPREFIX=$OUT/wine-install
new_prefix "$WINEPREFIX"
drive=$WINEPREFIX/drive_c
installed="$drive/Program Files/Quiz"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Кругозорик"
installs() {
    "$WINE" "$SETUP" /S && "$WINESERVER" -w
    [[ -f $installed/quizbuilder.exe && -f $installed/quizrunner.exe && -f $installed/quiztool.exe &&
        -f $installed/uninstall.exe && -f $installed/platforms/qwindows.dll ]]
}
CHECK_WHAT="$(basename "$SETUP") /S installs into C:\\Program Files\\Quiz" check installs
CHECK_WHAT="the Start menu has both programs and the uninstaller" check \
    test -f "$menu/Редактор тестов.lnk" -a -f "$menu/Программа тестирования.lnk" -a -f "$menu/Удалить «Кругозорик».lnk"
associated() {
    "$WINE" reg query 'HKLM\Software\Classes\.tst' /ve 2>/dev/null | tr -d '\r' | grep -q 'Quiz.Test' &&
        "$WINE" reg query 'HKLM\Software\Classes\Quiz.Test\shell\open\command' /ve 2>/dev/null | tr -d '\r' |
        grep -qF 'quizbuilder.exe" "%1"'
}
CHECK_WHAT=".tst files open in the editor" check associated
restart_deadline 60
CHECK_WHAT="the installed quizrunner.exe starts from Program Files" check \
    shows "$installed/quizrunner.exe" "${RUNNER_CAPTIONS[@]}"
uninstalls() {
    # The uninstaller copies itself away and returns at once; the Wine server waits for it.
    "$WINE" "$installed/uninstall.exe" /S && "$WINESERVER" -w
    [[ ! -e $installed && ! -e $menu ]] || { find "$installed" "$menu" 2>/dev/null | sed 's/^/    left: /'; return 1; }
    ! "$WINE" reg query 'HKLM\Software\Classes\.tst' >/dev/null 2>&1
}
CHECK_WHAT="uninstall.exe /S takes away the files, shortcuts and the association" check uninstalls
"$WINESERVER" -k 2>/dev/null || true

((failures == 0)) || { printf '%d window or installer checks failed\n' "$failures" >&2; exit 1; }
say "all window and installer checks passed"
