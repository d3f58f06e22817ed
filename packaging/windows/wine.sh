# What every start of Wine here shares; sourced by build.sh, wine-test.sh and smoke.sh.
# shellcheck shell=bash

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes its code page for file names, the console and the environment from the Unix
# locale: under a caller without one (LANG unset, env -i) Cyrillic names and texts would be
# lost. Wine gets a UTF-8 locale of its own, whatever the caller's; C.UTF-8 is on every Debian.
export LC_ALL=C.UTF-8
unset LANGUAGE

# A Linux path as Wine's Z: drive shows it.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# new_wine_prefix <folder> [registry lines...]: a fresh Wine prefix with Liberation Sans in
# place of Arial, Tahoma and MS Sans Serif (as Debian maps them), and whatever else is given
# in regedit's format.
new_wine_prefix() {
    local prefix=$1
    shift
    rm -rf "$prefix"
    mkdir -p "$prefix"
    WINEPREFIX=$prefix "$WINE" wineboot -i >/dev/null 2>&1 || true
    local reg=$prefix/quiz.reg
    {
        printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n'
        printf '"Arial"="Liberation Sans"\n"Tahoma"="Liberation Sans"\n"MS Sans Serif"="Liberation Sans"\n'
        printf '"Arial Bold"="Liberation Sans"\n"Times New Roman"="Liberation Serif"\n"Courier New"="Liberation Mono"\n'
        (($# == 0)) || printf '%s\n' '' "$@"
    } >"$reg"
    WINEPREFIX=$prefix "$WINE" regedit /S "$(winpath "$reg")"
    WINEPREFIX=$prefix "$WINESERVER" -w
}
