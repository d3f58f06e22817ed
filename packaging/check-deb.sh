#!/usr/bin/env bash
# Builds the .deb (build-deb/) for the Debian release it runs on, checks what it holds (its
# Depends against that release's dpkg-shlibdeps and the build's own list, lintian, and the
# AppStream metainfo with appstreamcli), installs it on this machine with apt-get, runs the installed
# /usr/bin/quiztool (its help, a conversion each way, its manual page) and starts the
# installed window programs (/usr/bin/quizrunner, /usr/bin/quizbuilder) in an X server of
# their own: each must show its main window. Any failure ends the script with a
# non-zero status. Run as root. A package that was not installed before is removed again
# at the end, unless --keep is given.
#
# Usage: packaging/check-deb.sh [--keep]
# Environment: QUIZ_DEB_BUILD (build folder, default build-deb in the checkout),
#              QUIZ_SMOKE_TIMEOUT (seconds each program has to show its window, default 30),
#              QUIZ_RUNNER_CAPTION, QUIZ_BUILDER_CAPTION (the captions waited for).
set -euo pipefail

ROOT=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
BUILD=$(readlink -m "${QUIZ_DEB_BUILD:-$ROOT/build-deb}")
TIMEOUT=${QUIZ_SMOKE_TIMEOUT:-30}
PACKAGE=quiz-tools
KEEP=0
case ${1:-} in
    --keep) KEEP=1 ;;
    '') ;;
    *)
        sed -n '2,14s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2
        exit 2
        ;;
esac

# The captions of the window programs' main windows once they are shown.
declare -A CAPTIONS=(
    [quizrunner]=${QUIZ_RUNNER_CAPTION:-'Программа тестирования "Кругозорик"'}
    [quizbuilder]=${QUIZ_BUILDER_CAPTION:-'Редактор тестов'}
)

# The X server, the program under test and the waits on its windows are the smoke tests'.
# shellcheck source=tests/smoke/lib.sh
source "$ROOT/tests/smoke/lib.sh"
TMP=$SMOKE_TMP

T0=$SECONDS
step() { printf '\n==> [%3ds] %s\n' $((SECONDS - T0)) "$*"; }
die() {
    printf 'check-deb: FAIL: %s\n' "$*" >&2
    exit 1
}

INSTALLED_BY_US=0

cleanup() {
    local status=$?
    stop_program
    if ((INSTALLED_BY_US && !KEEP)); then
        step "Removing $PACKAGE again (it was not installed before; --keep keeps it)"
        apt-get -o DPkg::Lock::Timeout=300 remove -y "$PACKAGE" >"$TMP/remove.log" 2>&1 || {
            cat "$TMP/remove.log" >&2
            status=1
        }
    fi
    smoke_cleanup
    if ((status == 0)); then
        printf '\n==> [%3ds] check-deb: passed\n' $((SECONDS - T0))
    fi
    exit "$status"
}
trap cleanup EXIT

((EUID == 0)) || die "run as root: the package is installed on this machine"
for tool in cmake ninja cpack dpkg-deb dpkg-query dpkg-shlibdeps apt-cache apt-get Xvfb xdotool desktop-file-validate lintian appstreamcli; do
    command -v "$tool" >/dev/null ||
        die "$tool is missing (./quiz package installs what it needs)"
done

step "Configuring and building $BUILD"
# The deb preset links as Debian links its programs: relocations read-only, symbols bound at start.
(cd "$ROOT" && cmake --preset deb -B "$BUILD")
cmake --build "$BUILD"

step "Making the package"
rm -f "$BUILD"/"$PACKAGE"_*.deb
(cd "$BUILD" && cpack -G DEB)
mapfile -t debs < <(find "$BUILD" -maxdepth 1 -name "${PACKAGE}_*.deb")
((${#debs[@]} == 1)) || die "expected one ${PACKAGE}_*.deb in $BUILD, found ${#debs[@]}"
DEB=${debs[0]}
dpkg-deb --info "$DEB"
VERSION=$(dpkg-deb --field "$DEB" Version)

# The package's programs as the build lists them: name, "window" or "command", and for a
# window program its icon folder and AppStream id.
PROGRAMS=() WINDOW_PROGRAMS=()
declare -A ICONS=() APPSTREAM_IDS=()
while read -r program kind icons id; do
    [[ -n $program ]] || continue
    PROGRAMS+=("$program")
    if [[ $kind == window ]]; then
        WINDOW_PROGRAMS+=("$program")
        ICONS[$program]=$icons
        APPSTREAM_IDS[$program]=$id
    fi
done <"$BUILD/package-programs.txt"
((${#PROGRAMS[@]} > 0)) || die "the build lists no programs ($BUILD/package-programs.txt)"

step "Checking what it holds"
dpkg-deb --contents "$DEB" | awk '{ print $NF }' | sed 's|^\./|/|' >"$TMP/contents"
expected=("/usr/share/doc/$PACKAGE/copyright" "/usr/share/doc/$PACKAGE/changelog.gz")
for program in "${PROGRAMS[@]}"; do
    expected+=("/usr/bin/$program" "/usr/share/man/man1/$program.1.gz")
done
for program in "${WINDOW_PROGRAMS[@]}"; do
    expected+=("/usr/share/applications/$program.desktop")
    expected+=("/usr/share/metainfo/${APPSTREAM_IDS[$program]}.metainfo.xml")
    # Every icon the checkout has must be in the package, in its place in the hicolor theme.
    icons=$ROOT/${ICONS[$program]}
    [[ -f $icons/$program.svg ]] && expected+=("/usr/share/icons/hicolor/scalable/apps/$program.svg")
    for icon in "$icons/$program"-*.png; do
        [[ -f $icon && $icon =~ -([0-9]+)\.png$ ]] || continue
        size=${BASH_REMATCH[1]}
        expected+=("/usr/share/icons/hicolor/${size}x$size/apps/$program.png")
    done
done
for file in "${expected[@]}"; do
    grep -qxF "$file" "$TMP/contents" || die "the package lacks $file"
    printf '  %s\n' "$file"
done
dpkg-deb --extract "$DEB" "$TMP/root"

# Depends is exactly what this release's dpkg-shlibdeps gives for the programs' libraries and
# the few packages the build names for what the linker does not see (package-extra-depends.txt).
depends=$(dpkg-deb --field "$DEB" Depends)
mkdir -p "$TMP/shlibdeps/debian"
: >"$TMP/shlibdeps/debian/control"
binaries=()
for program in "${PROGRAMS[@]}"; do
    binaries+=("$TMP/root/usr/bin/$program")
done
shlibs=$(cd "$TMP/shlibdeps" && dpkg-shlibdeps -O "${binaries[@]}") || die "dpkg-shlibdeps failed on ${binaries[*]}"
shlibs=$(sed -n 's/^shlibs:Depends=//p' <<<"$shlibs")
mapfile -t from_libraries < <(sed 's/, /\n/g' <<<"$shlibs")
mapfile -t extras <"$BUILD/package-extra-depends.txt"
# A check that found no Qt library would have checked nothing.
printf '%s\n' "${from_libraries[@]}" | grep -q '^libqt6core6' ||
    die "dpkg-shlibdeps names no Qt Core library for ${PROGRAMS[*]}: '$shlibs'"
((${#extras[@]} > 0)) || die "the build names no package beyond the libraries ($BUILD/package-extra-depends.txt)"
mapfile -t declared < <(sed 's/, /\n/g' <<<"$depends")
for dep in "${from_libraries[@]}" "${extras[@]}"; do
    printf '%s\n' "${declared[@]}" | grep -qxF -- "$dep" || die "Depends lacks '$dep': $depends"
done
for dep in "${declared[@]}"; do
    printf '%s\n' "${from_libraries[@]}" "${extras[@]}" | grep -qxF -- "$dep" ||
        die "Depends names '$dep', which neither the libraries nor the build ask for: $depends"
done
# Each is a package of this release (apt-get would refuse the .deb otherwise, later and less clearly).
for dep in "${declared[@]}"; do
    name=${dep%% *}
    apt-cache show --no-all-versions "$name" >/dev/null 2>&1 || die "Depends names $name, which this release does not have"
done
printf '  Depends: %s\n' "$depends"
desktop-file-validate "$TMP"/root/usr/share/applications/*.desktop
printf '  desktop entries valid\n'
# The newest entry of the changelog and of each metainfo's releases is this version.
changelog_version=$(gzip -dc "$TMP/root/usr/share/doc/$PACKAGE/changelog.gz" | sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p')
[[ $changelog_version == "$VERSION" ]] ||
    die "the changelog's newest entry is for version '$changelog_version', the package is $VERSION"
for metainfo in "$TMP"/root/usr/share/metainfo/*.metainfo.xml; do
    release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
    [[ $release == "$VERSION" ]] ||
        die "$(basename "$metainfo") names release '$release' first, the package is $VERSION"
done
printf '  changelog and metainfo releases: %s\n' "$VERSION"

step "Validating the AppStream metainfo"
# The metainfo files and the desktop entries they launch, as a software centre reads them.
appstreamcli validate --no-net --pedantic --strict "$TMP"/root/usr/share/metainfo/*.metainfo.xml
appstreamcli validate-tree --no-net --pedantic --strict "$TMP/root"

step "Checking it with lintian"
# Any error or warning fails; notes for information are shown too.
lintian --fail-on error,warning --display-info "$DEB"
printf '  lintian: no error, no warning\n'

step "Installing it with apt-get"
status=$(dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null || true)
[[ $status == *" ok installed" ]] || INSTALLED_BY_US=1
# --reinstall: a package of the same version from an earlier run is replaced by this build.
# Another apt run on the machine may hold dpkg's lock for a while: wait for it.
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y --reinstall --no-install-recommends "$DEB"
[[ $(dpkg-query -W -f='${Status}' "$PACKAGE") == *" ok installed" ]] || die "$PACKAGE is not installed"
for program in "${PROGRAMS[@]}"; do
    [[ -x /usr/bin/$program ]] || die "/usr/bin/$program is not there"
done

step "Running the installed quiztool"
[[ " ${PROGRAMS[*]} " == *" quiztool "* ]] || die "the build lists no quiztool"
(cd "$TMP" && LC_ALL=C.UTF-8 /usr/bin/quiztool --help) >"$TMP/help.txt" || die "quiztool --help failed"
grep -q 'Использование: quiztool' "$TMP/help.txt" || die "quiztool --help shows no usage: $(head -n 3 "$TMP/help.txt")"
printf '  quiztool --help: %s\n' "$(head -n 1 "$TMP/help.txt")"
# One conversion each way: GIFT into a test, and the test back to Moodle XML.
printf '%s\n' '$CATEGORY: Проверка пакета' '' 'Столица России?{=Москва ~Казань ~Самара}' >"$TMP/check.gift"
(cd "$TMP" && LC_ALL=C.UTF-8 /usr/bin/quiztool import --from gift -o check.tst check.gift) ||
    die "quiztool import failed"
(cd "$TMP" && LC_ALL=C.UTF-8 /usr/bin/quiztool export --to moodle-xml -o check.xml check.tst) ||
    die "quiztool export failed"
grep -q '<text>Москва</text>' "$TMP/check.xml" || die "the exported question lacks its answer"
printf '  quiztool import and export: %s bytes of test, %s bytes of XML\n' \
    "$(stat -c %s "$TMP/check.tst")" "$(stat -c %s "$TMP/check.xml")"
if command -v man >/dev/null; then
    LC_ALL=C.UTF-8 MANWIDTH=80 man quiztool 2>"$TMP/man.err" >"$TMP/man.txt" && grep -q 'quiztool' "$TMP/man.txt" ||
        die "man quiztool shows nothing: $(cat "$TMP/man.err")"
    printf '  man quiztool: shown\n'
fi

step "Starting an X server"
start_x_server

# smoke <program> <caption>: the installed program shows a window with exactly that caption
# within the timeout and is still running then.
smoke() {
    local program=$1 caption=$2
    step "Starting /usr/bin/$program: waiting for its window \"$caption\""
    restart_deadline "$TIMEOUT"
    local start=$SECONDS id
    start_program "/usr/bin/$program"
    id=$(wait_for_window "$caption" "within $TIMEOUT s")
    sleep 0.5
    expect_running "right after showing its window"
    printf '  window %s shown after %d s\n' "$id" $((SECONDS - start))
    if [[ -s $APP_LOG ]]; then
        printf '  its output:\n'
        sed 's/^/    /' "$APP_LOG"
    fi
    stop_program
}

# Every window program of the package shows its main window.
started=0
for program in "${WINDOW_PROGRAMS[@]}"; do
    [[ -n ${CAPTIONS[$program]:-} ]] || die "no main window caption is known for $program"
    smoke "$program" "${CAPTIONS[$program]}"
    started=$((started + 1))
done
((started > 0)) || die "no installed program was started"
