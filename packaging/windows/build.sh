#!/usr/bin/env bash
# ./quiz windows: the three programs for 64-bit Windows, built on Debian 12 and tested there
# under Wine. Installs what it needs from Debian's archive, cross-builds the Qt it needs once
# into a cache outside the checkout (reused while its recipe is unchanged), builds the
# project in build-windows/, runs the tests under Wine headless, starts each program under
# Wine on a virtual display, and makes the Russian installer and a portable .zip, which it
# installs and uninstalls silently under Wine.
#
# Environment: QUIZ_JOBS (parallel jobs, default every core); XDG_CACHE_HOME (the cache is
# ${XDG_CACHE_HOME:-~/.cache}/quiz-windows). Arguments go to ctest (e.g. -R tst_cli).
set -euo pipefail

HERE=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
OUT=$ROOT/build-windows
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/quiz-windows
JOBS=${QUIZ_JOBS:-$(nproc)}

# The cross compiler, Debian's own Qt 6 as host tools (moc, uic, rcc) and its Russian
# translation of Qt's texts, the source unpacker, Wine, NSIS, zip, the icon maker, what the
# window checks need, and Debian's Python with its reader of Windows programs and the PDF
# tools for the checks of the shipped files.
PKGS=(g++-mingw-w64-x86-64-posix cmake ninja-build qt6-base-dev qt6-translations-l10n dpkg-dev xz-utils
    wine64 nsis zip unzip icoutils xvfb xauth xdotool x11-utils fonts-liberation2 binutils-mingw-w64-x86-64
    python3 python3-pefile poppler-utils)
# Debian's own, which has python3-pefile, whatever python3 comes first on the PATH.
PYTHON=/usr/bin/python3

# shellcheck source=packaging/windows/wine.sh
source "$HERE/wine.sh"
MINGW_DLLS=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll
    /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)

say() { printf '\n==> %s\n' "$*"; }
die() { printf 'quiz windows: %s\n' "$*" >&2; exit 1; }

# The recipe (Qt's configure options, the MinGW run-time's paths, the fonts) is Debian 12's:
# elsewhere it says so instead of failing half-way.
release=$(. /etc/os-release 2>/dev/null && printf '%s' "${VERSION_CODENAME:-}") || true
[[ $release == bookworm ]] ||
    die "the Windows build is made on Debian 12 (bookworm); this is \"${release:-unknown}\""
T0=$SECONDS
# The seconds a stage took, for the figures in the README.
timed() {
    local what=$1 start=$SECONDS status=0
    shift
    "$@" || status=$?
    printf '    (%s: %d s)\n' "$what" $((SECONDS - start))
    return $status
}

need_packages() {
    local missing=() pkg status
    for pkg in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        [[ $status == *" ok installed" ]] || missing+=("$pkg")
    done
    ((${#missing[@]} == 0)) && return 0
    if ((EUID != 0)); then
        printf 'quiz windows: these Debian packages are missing: %s\n' "${missing[*]}" >&2
        printf 'Install them with:\n  sudo apt-get install --no-install-recommends %s\n' "${missing[*]}" >&2
        exit 1
    fi
    say "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
}

# ---------------------------------------------------------------------------------------
# Qt for Windows, from Debian's source of the very version installed as host tools.

APT_DIR=$CACHE/apt
# apt with a private list of deb-src entries, leaving the machine's sources alone.
private_apt() {
    "$@" -o Dir::Etc::SourceList="$APT_DIR/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
        -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" \
        -o APT::Sandbox::User="$(id -un)" -o Debug::NoLocking=true
}

# fetch_source <source package> <version> <folder>: the unpacked Debian source (patches
# applied), fetched once into the cache.
fetch_source() {
    local package=$1 version=$2 into=$3
    [[ -f $into/.unpacked ]] && return 0
    mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial" "$CACHE/src"
    local suite archive
    suite=$(. /etc/os-release && printf '%s' "$VERSION_CODENAME")
    # The sources come from the archive this machine installs its packages from.
    archive=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
        awk -v suite="$suite" '$2 == suite { print $1; exit }')
    [[ -n $archive ]] || die "no Debian archive for $suite among this machine's apt sources"
    printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s %s main\n' \
        "$archive" "$suite" >"$APT_DIR/sources.list"
    local dsc=$CACHE/src/${package}_${version#*:}.dsc
    if [[ ! -f $dsc ]]; then
        say "Fetching the source of $package $version"
        private_apt apt-get update -qq
        (cd "$CACHE/src" && private_apt apt-get source --download-only -qq "$package=$version")
    fi
    rm -rf "$into"
    # Its warnings about Debian's patches are no concern here; a failure shows them.
    local log=$CACHE/src/unpack.log
    dpkg-source --no-check -x "$dsc" "$into" >"$log" 2>&1 || { cat "$log" >&2; die "could not unpack $dsc"; }
    touch "$into/.unpacked"
}

host_version() { dpkg-query -W -f='${Version}' "$1"; }

QT_VERSION=
QT_PREFIX=
# The recipe: the version, the compiler, the translations and our configure options and
# toolchain. Any change gives another folder in the cache.
qt_recipe() {
    QT_VERSION=$(host_version qt6-base-dev)
    local key
    key=$({
        printf '%s\n' "$QT_VERSION" "$(host_version qt6-translations-l10n)" \
            "$(x86_64-w64-mingw32-g++-posix --version | head -n 1)"
        cat "$HERE/qt-configure.sh" "$HERE/mingw-w64-x86_64.cmake"
    } | sha256sum | cut -c1-16)
    QT_PREFIX=$CACHE/qt-$key
}

build_qt() {
    qt_recipe
    if [[ -f $QT_PREFIX/.complete ]]; then
        say "Qt $QT_VERSION for Windows: cached in $QT_PREFIX"
        return 0
    fi
    local src=$CACHE/src/qtbase-$QT_VERSION build=$QT_PREFIX.build
    fetch_source qt6-base "$QT_VERSION" "$src"
    say "Cross-building Qt $QT_VERSION for Windows ($JOBS jobs) into $QT_PREFIX"
    rm -rf "$build" "$QT_PREFIX"
    local log=$CACHE/qt-build.log
    if ! { "$HERE/qt-configure.sh" "$src" "$build" "$QT_PREFIX" &&
        cmake --build "$build" --parallel "$JOBS" &&
        cmake --install "$build"; } >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        die "the Qt build failed; its whole log is $log"
    fi
    # Qt's own texts in Russian (the buttons of its dialogs), as Debian ships them.
    mkdir -p "$QT_PREFIX/translations"
    cp /usr/share/qt6/translations/qtbase_ru.qm "$QT_PREFIX/translations/"
    touch "$QT_PREFIX/.complete"
    rm -rf "$build" "$src"
}

# ---------------------------------------------------------------------------------------
# The project.

configure_project() {
    local args=(-G Ninja -S "$ROOT" -B "$OUT" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_TOOLCHAIN_FILE="$QT_PREFIX/lib/cmake/Qt6/qt.toolchain.cmake"
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$HERE/mingw-w64-x86_64.cmake"
        -DCMAKE_PROJECT_INCLUDE="$HERE/windows.cmake"
        # The test programs run under Wine, which CTest puts before each of them.
        -DCMAKE_CROSSCOMPILING_EMULATOR="$HERE/wine-test.sh")
    # A folder configured for another Qt, or from another checkout, starts afresh.
    local stamp
    stamp=$(printf '%s\n' "$ROOT" "${args[@]}" | sha256sum | cut -c1-16)
    if [[ ! -f $OUT/build.ninja || $(cat "$OUT/.configured" 2>/dev/null) != "$stamp" ]]; then
        say "Configuring $OUT"
        rm -rf "$OUT"
        cmake "${args[@]}"
        printf '%s\n' "$stamp" >"$OUT/.configured"
    fi
}

build_project() {
    say "Building the programs and their tests for Windows"
    cmake --build "$OUT" --parallel "$JOBS"
}

# ---------------------------------------------------------------------------------------
# Wine: a prefix of our own in the build folder, headless for the tests.

# Qt's platform plugin set where Wine passes it on: Wine hands no QT_* variable to a program.
test_prefix() {
    local prefix=$1
    [[ -f $prefix/.ready ]] && return 0
    local fonts
    # Qt's offscreen platform on Windows reads the fonts of one folder, with no stand-ins by
    # name: Liberation Sans alone there is what Arial asks for, as on Linux.
    fonts=$(winpath "$prefix/fonts" | sed 's/\\/\\\\/g')
    new_wine_prefix "$prefix" '[HKEY_CURRENT_USER\Environment]' '"QT_QPA_PLATFORM"="offscreen"' \
        '"QT_QPA_PLATFORMTHEME"=""' "\"QT_QPA_FONTDIR\"=\"$fonts\""
    mkdir -p "$prefix/fonts"
    cp /usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf "$prefix/fonts/"
    touch "$prefix/.ready"
}

RESULTS=$OUT/test-results
run_tests() {
    test_prefix "$OUT/wine-tests"
    export WINEPREFIX=$OUT/wine-tests
    # Qt's DLLs and the MinGW run-time, found where they lie.
    WINEPATH="$(winpath "$QT_PREFIX/bin");$(winpath "${MINGW_DLLS[0]%/*}");$(winpath "${MINGW_DLLS[2]%/*}")"
    export WINEPATH
    export QUIZ_WINE_RESULTS=$RESULTS
    rm -rf "$RESULTS"
    mkdir -p "$RESULTS"
    # One Wine server for all the tests instead of one started and stopped for each.
    "$WINESERVER" -p
    say "Running the tests under Wine ($JOBS at a time)"
    local status=0
    # These start Linux tools around the program, which Windows has not: the unprivileged
    # runs drop root's capabilities with setpriv, the smoke tests drive the Linux programs
    # with bash and xdotool (smoke.sh, after the installer is made, starts each .exe instead).
    local posix_only='_unprivileged$|^smoke_'
    (cd "$OUT" && ctest -j "$JOBS" --output-on-failure -E "$posix_only" "$@") || status=$?
    "$WINESERVER" -k || true
    summarize_tests "$posix_only"
    return $status
}

summarize_tests() {
    local posix_only=$1 not_run
    say "Test counts under Wine"
    not_run=$(cd "$OUT" && ctest -N -R "$posix_only" | sed -n 's/^ *Test *#[0-9]*: //p')
    # shellcheck disable=SC2086 # one name a word
    "$PYTHON" "$HERE/test-counts.py" "$RESULTS" $not_run
}

# ---------------------------------------------------------------------------------------
# What is shipped: the programs with Qt's DLLs and plugins and the MinGW run-time beside
# them, in build-windows/stage/Quiz.

STAGE=$OUT/stage/Quiz
VERSION=
stage_files() {
    VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$OUT/CMakeCache.txt")
    say "Collecting the files of Quiz $VERSION in $STAGE"
    rm -rf "$OUT/stage"
    mkdir -p "$STAGE"/{platforms,styles,imageformats,translations}
    local program
    for program in quizbuilder quizrunner quiztool; do
        cp "$OUT/$program.exe" "$STAGE/"
    done
    cp "$QT_PREFIX"/bin/Qt6{Core,Gui,Widgets}.dll "${MINGW_DLLS[@]}" "$STAGE/"
    cp "$QT_PREFIX/plugins/platforms/qwindows.dll" "$STAGE/platforms/"
    cp "$QT_PREFIX/plugins/styles/qwindowsvistastyle.dll" "$STAGE/styles/"
    cp "$QT_PREFIX/plugins/imageformats/qjpeg.dll" "$STAGE/imageformats/"
    cp "$QT_PREFIX/translations/qtbase_ru.qm" "$STAGE/translations/"
    # Qt looks for its plugins and translations beside the programs.
    printf '[Paths]\nPrefix=.\n' >"$STAGE/qt.conf"
    cp "$ROOT/LICENSE" "$STAGE/LICENSE.txt"
    x86_64-w64-mingw32-strip "$STAGE"/*.exe "$STAGE"/*.dll "$STAGE"/*/*.dll
    say "Checking the shipped programs and DLLs"
    check_programs "$STAGE" || die "the shipped files are not what Windows needs (above)"
}

# Every DLL a shipped file imports is shipped or is Windows' own (a missing one would stop
# the program on a school computer, though it starts here, where Wine has them all), and
# each program is what Windows expects of it.
check_programs() {
    "$PYTHON" "$HERE/pe-check.py" "$1" --gui quizbuilder.exe --gui quizrunner.exe --console quiztool.exe
}

package() {
    say "Making the installer and the portable .zip"
    local setup=$OUT/quiz-setup-$VERSION.exe zip=$OUT/quiz-$VERSION-windows-x64.zip
    rm -f "$setup" "$zip"
    # The installer names each file it puts, so that the uninstaller takes away those only.
    local list=$OUT/stage/files.nsh unlist=$OUT/stage/unfiles.nsh dir file
    : >"$list"
    : >"$unlist"
    while read -r dir; do
        printf 'SetOutPath "$INSTDIR%s"\n' "${dir:+\\${dir//\//\\}}" >>"$list"
        while read -r file; do
            printf 'File "%s"\n' "$STAGE/${dir:+$dir/}$file" >>"$list"
            printf 'Delete "$INSTDIR\\%s"\n' "${dir:+${dir//\//\\}\\}$file" >>"$unlist"
        done < <(cd "$STAGE/$dir" && find . -maxdepth 1 -type f -printf '%P\n' | sort)
        [[ -n $dir ]] && printf 'RMDir "$INSTDIR\\%s"\n' "${dir//\//\\}" >>"$unlist"
    done < <(cd "$STAGE" && find . -type d -printf '%P\n' | sort -r)
    makensis -V2 -INPUTCHARSET UTF8 -DPRODUCT_NSH="$OUT/windows/product.nsh" -DFILES="$list" \
        -DUNFILES="$unlist" -DOUTFILE="$setup" "$HERE/quiz.nsi"
    "$PYTHON" "$HERE/pe-check.py" --icon "$setup" "$OUT/windows/quizbuilder.ico" ||
        die "the installer does not show the product's icon"
    (cd "$OUT/stage" && zip -q -r -9 "$zip" Quiz)
    printf '    %s: %s bytes\n    %s: %s bytes\n' "${setup##*/}" "$(stat -c %s "$setup")" \
        "${zip##*/}" "$(stat -c %s "$zip")"
}

main() {
    [[ $(uname -m) == x86_64 ]] || die "this builds on x86_64 Debian only"
    need_packages "${PKGS[@]}"
    timed "Qt" build_qt
    configure_project
    timed "project build" build_project
    local status=0
    timed "tests" run_tests "$@" || status=1
    stage_files
    timed "installer" package
    timed "window checks" "$HERE/smoke.sh" "$OUT" "$OUT/quiz-$VERSION-windows-x64.zip" \
        "$OUT/quiz-setup-$VERSION.exe" || status=1
    printf '\n    (all: %d s)\n' $((SECONDS - T0))
    ((status == 0)) || die "some checks failed (above)"
    say "Done: $OUT/quiz-setup-$VERSION.exe and $OUT/quiz-$VERSION-windows-x64.zip"
}

main "$@"
