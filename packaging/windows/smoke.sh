#!/usr/bin/env bash
# The Windows programs as a teacher gets them, under Wine on a virtual display, from the
# shipped files only (no build folder, no Qt of the build, no QT_* setting):
# 1. the portable .zip unpacked into a folder with spaces and Cyrillic in its name: each
#    program is what Windows expects (pe-check.py), each window program shows its windows,
#    quiztool.exe reads a Windows-1251 test and prints it to PDF with the system's fonts;
# 2. the installer, silently (/S), into a fresh prefix: the files, the Start-menu shortcuts,
#    the .tst association and the uninstall entry; the installed runner starts and the
#    installed quiztool prints; the uninstaller (/S) takes all of it away;
# 3. the installer as a teacher clicks through it: its finish page starts the editor.
# Usage: smoke.sh <build folder> <portable .zip> <installer>
set -euo pipefail
OUT=$1 ZIP=$2 SETUP=$3
HERE=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
# shellcheck source=tests/smoke/lib.sh
source "$ROOT/tests/smoke/lib.sh"
# shellcheck source=packaging/windows/wine.sh
source "$HERE/wine.sh"
PYTHON=/usr/bin/python3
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

# shows <exe> <caption>...: the program shows a window with each caption in turn.
shows() {
    local exe=$1
    shift
    (cd "$SMOKE_TMP" && exec "$WINE" "$exe") >"$APP_LOG" 2>&1 &
    APP_PID=$!
    say "started $(basename "$exe") under Wine (pid $APP_PID)"
    local caption id status=0
    for caption in "$@"; do
        id=$(wait_for_window "$caption" "from $(basename "$exe")") || { status=1 && break; }
        say "window $id: $caption"
    done
    stop_program
    "$WINESERVER" -k 2>/dev/null || true
    return $status
}

RUNNER_CAPTIONS=('Добро пожаловать в программу теста "Кругозорик"!!!' 'Программа тестирования "Кругозорик"')
EDITOR_CAPTION='Редактор тестов'
fixture=$ROOT/tests/fixtures/three_questions.tst
# Its title: Windows-1251, with Ё and № in it.
TITLE='Русский язык: буквы Ё и ё, № 1'
PROGRAMS=(--gui quizbuilder.exe --gui quizrunner.exe --console quiztool.exe)

tool_shows() {
    local folder=$1 out
    out=$(timeout 60 "$WINE" "$folder/quiztool.exe" show "$fixture" 2>&1 | tr -d '\r') || return 1
    printf '%s\n' "$out" | head -n 3 | sed 's/^/    /'
    [[ $(head -n 1 <<<"$out") == "$TITLE" ]]
}

# tool_prints <folder>: quiztool.exe of that folder prints the test to a PDF whose text is the
# test's (black bars where no font was found have none) in an embedded font.
tool_prints() {
    local folder=$1 pdf=$SMOKE_TMP/printed.pdf
    rm -f "$pdf"
    # Bounded: without its platform plugin Qt would wait on an error box.
    (cd "$SMOKE_TMP" && timeout 60 "$WINE" "$folder/quiztool.exe" print "$fixture" -o "$(winpath "$pdf")" --key) \
        >"$SMOKE_TMP/print.log" 2>&1 || { tr -d '\r' <"$SMOKE_TMP/print.log" | sed 's/^/    /'; return 1; }
    [[ -s $pdf ]] || return 1
    local text fonts
    text=$(pdftotext -layout "$pdf" - 2>/dev/null) || return 1
    fonts=$(pdffonts "$pdf" 2>/dev/null | tail -n +3)
    printf '%s\n' "$fonts" | sed 's/^/    font: /'
    grep -qF "$TITLE" <<<"$text" && grep -q 'yes' <<<"$fonts"
}

require_tools pdftotext pdffonts unzip strings
start_x_server

# 1. The portable folder, unpacked where a teacher might put it.
export WINEPREFIX=$OUT/wine-smoke
new_wine_prefix "$WINEPREFIX"
portable="$WINEPREFIX/drive_c/users/Учитель/Мои программы"
mkdir -p "$portable"
unzip -q "$ZIP" -d "$portable"
portable=$portable/Quiz
CHECK_WHAT="the unpacked programs are what Windows expects" check "$PYTHON" "$HERE/pe-check.py" "$portable" "${PROGRAMS[@]}"
CHECK_WHAT="quizrunner.exe shows its splash and main windows" check shows "$portable/quizrunner.exe" "${RUNNER_CAPTIONS[@]}"
restart_deadline 60
CHECK_WHAT="quizbuilder.exe shows its main window" check shows "$portable/quizbuilder.exe" "$EDITOR_CAPTION"
restart_deadline 60
CHECK_WHAT="quiztool.exe show prints ${fixture##*/} in Russian" check tool_shows "$portable"
CHECK_WHAT="quiztool.exe print writes ${fixture##*/} to PDF with the system's fonts" check tool_prints "$portable"
"$WINESERVER" -k 2>/dev/null || true

# 2. The installer, silently, into a prefix of its own.
export WINEPREFIX=$OUT/wine-install
new_wine_prefix "$WINEPREFIX"
drive=$WINEPREFIX/drive_c
installed="$drive/Program Files/Quiz"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Кругозорик"
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quiz'
installs() {
    "$WINE" "$SETUP" /S && "$WINESERVER" -w
    [[ -f $installed/quizbuilder.exe && -f $installed/quizrunner.exe && -f $installed/quiztool.exe &&
        -f $installed/uninstall.exe && -f $installed/platforms/qwindows.dll ]]
}
CHECK_WHAT="$(basename "$SETUP") /S installs into C:\\Program Files\\Quiz" check installs
CHECK_WHAT="the installed programs are what Windows expects" check "$PYTHON" "$HERE/pe-check.py" "$installed" "${PROGRAMS[@]}"
# shortcut <file> <program>: the shortcut is there and starts that installed program.
shortcut() {
    [[ -f $1 ]] && { strings "$1"; strings -e l "$1"; } | grep -iF "C:\\Program Files\\Quiz\\$2" >/dev/null
}
shortcuts() {
    shortcut "$menu/Редактор тестов.lnk" quizbuilder.exe && shortcut "$menu/Программа тестирования.lnk" quizrunner.exe &&
        shortcut "$menu/Удалить «Кругозорик».lnk" uninstall.exe
}
CHECK_WHAT="the Start menu has both programs and the uninstaller" check shortcuts
# registry <key>: its values as regedit exports them ("Name"="data", "Name"=dword:..., @ for
# the default), in UTF-8: reg query would print Cyrillic in the console's code page.
registry() {
    local file=$SMOKE_TMP/export.reg
    rm -f "$file"
    "$WINE" reg export "$1" "$(winpath "$file")" /y >/dev/null 2>&1 || return 1
    iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
}
associated() {
    local values
    values=$(registry 'HKLM\Software\Classes\.tst') && grep -qx '@="Quiz.Test"' <<<"$values" &&
        values=$(registry 'HKLM\Software\Classes\Quiz.Test\shell\open\command') &&
        grep -qxF '@="\"C:\\Program Files\\Quiz\\quizbuilder.exe\" \"%1\""' <<<"$values"
}
CHECK_WHAT=".tst files open in the editor" check associated
uninstall_entry() {
    local values name
    values=$(registry "$UNINSTALL_KEY") || return 1
    printf '%s\n' "$values" | grep '^"' | sed 's/^/    /'
    for name in Publisher URLInfoAbout UninstallString; do
        grep -q "^\"$name\"=\".\+\"$" <<<"$values" || return 1
    done
    grep -qxF '"DisplayName"="Кругозорик"' <<<"$values" &&
        grep -qxF '"DisplayIcon"="\"C:\\Program Files\\Quiz\\quizbuilder.exe\",0"' <<<"$values" || return 1
    # The size in KiB is the installed folder's, within a tenth (the file system's blocks).
    local size kib
    size=$((16#$(sed -n 's/^"EstimatedSize"=dword://p' <<<"$values")))
    kib=$(du -sk --apparent-size "$installed" | cut -f1)
    ((size > kib * 9 / 10 && size < kib * 11 / 10))
}
CHECK_WHAT="the uninstall entry names the publisher, the home page, the icon and the size" check uninstall_entry
restart_deadline 60
CHECK_WHAT="the installed quizrunner.exe starts from Program Files" check \
    shows "$installed/quizrunner.exe" "${RUNNER_CAPTIONS[@]}"
CHECK_WHAT="the installed quiztool.exe prints with the system's fonts" check tool_prints "$installed"
uninstalls() {
    # The uninstaller copies itself away and returns at once; the Wine server waits for it.
    "$WINE" "$installed/uninstall.exe" /S && "$WINESERVER" -w
    [[ ! -e $installed && ! -e $menu ]] || { find "$installed" "$menu" 2>/dev/null | sed 's/^/    left: /'; return 1; }
    ! "$WINE" reg query 'HKLM\Software\Classes\.tst' >/dev/null 2>&1 && ! "$WINE" reg query "$UNINSTALL_KEY" >/dev/null 2>&1
}
CHECK_WHAT="uninstall.exe /S takes away the files, shortcuts, the association and its entry" check uninstalls
"$WINESERVER" -k 2>/dev/null || true

# 3. The installer's pages: Enter takes the default button of each (Далее, Установить, Готово)
# until the installer has ended; with «Запустить» ticked as it comes, the editor then starts.
export WINEPREFIX=$OUT/wine-pages
new_wine_prefix "$WINEPREFIX"
clicks_through() {
    local caption id
    caption=$(basename "$SETUP" .exe)
    caption="Кругозорик ${caption#quiz-setup-}: установка"
    (cd "$SMOKE_TMP" && exec "$WINE" "$SETUP") >"$APP_LOG" 2>&1 &
    APP_PID=$!
    id=$(wait_for_window "$caption" "from $(basename "$SETUP")") || return 1
    say "window $id: $caption"
    while program_running; do
        (($(time_left) > 0)) || { say "the installer did not end"; return 1; }
        xdotool windowfocus "$id" key Return 2>/dev/null || true
        sleep 1
    done
    reap_program
    ((APP_STATUS == 0)) || return 1
    [[ -f $WINEPREFIX/drive_c/Program\ Files/Quiz/quizbuilder.exe ]] || return 1
    until [[ -n $(window_with_caption "$EDITOR_CAPTION") ]]; do
        (($(time_left) > 0)) || { say "no window '$EDITOR_CAPTION' after the finish page"; return 1; }
        sleep "$SMOKE_POLL"
    done
    say "the finish page started the editor"
}
restart_deadline 120
CHECK_WHAT="the installer's pages install, and its finish page starts the editor" check clicks_through
"$WINESERVER" -k 2>/dev/null || true

((failures == 0)) || { printf '%d window or installer checks failed\n' "$failures" >&2; exit 1; }
say "all window and installer checks passed"
