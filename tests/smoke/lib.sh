# shellcheck shell=bash
# Shared part of the smoke tests: a private X server, the program under test, and bounded
# waits on its windows. Sourced by the scenario scripts; everything started here is stopped
# again on every way out.

# Every wait is bounded by one deadline for the whole test, well inside CTest's timeout.
SMOKE_DEADLINE=${SMOKE_DEADLINE:-50}
SMOKE_POLL=0.1

SMOKE_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quiz-smoke.XXXXXX")
XVFB_PID=
APP_PID=
APP_STATUS=
APP_LOG=$SMOKE_TMP/program.log

# Stops a process started here: TERM, a second to go, then KILL.
stop_pid() {
    local pid=$1
    [[ -n $pid ]] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Stops the program under test, if it still runs.
stop_program() {
    stop_pid "$APP_PID"
    APP_PID=
}

# The program, the X server and the temporary folder go on every way out. A script that
# sources this file and needs a cleanup of its own sets its own trap and calls this last.
smoke_cleanup() {
    stop_program
    stop_pid "$XVFB_PID"
    XVFB_PID=
    rm -rf "$SMOKE_TMP"
}
trap smoke_cleanup EXIT
trap 'exit 130' INT TERM HUP

say() { printf '[%5.1fs] %s\n' "$(elapsed)" "$*"; }

elapsed() {
    local now
    now=$(date +%s.%N)
    awk -v a="$now" -v b="$SMOKE_T0" 'BEGIN { printf "%.1f", a - b }'
}
SMOKE_T0=$(date +%s.%N)

# Starts the deadline afresh: every wait from now on ends within that many seconds.
restart_deadline() {
    SMOKE_DEADLINE=$1
    SMOKE_T0=$(date +%s.%N)
}

# Seconds left before the deadline, as a whole number (0 when it has passed).
time_left() {
    awk -v e="$(elapsed)" -v d="$SMOKE_DEADLINE" 'BEGIN { l = int(d - e); print (l > 0 ? l : 0) }'
}

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    if [[ -n ${DISPLAY:-} ]]; then
        printf 'Visible windows:\n' >&2
        visible_windows | sed 's/^/  /' >&2 || true
    fi
    if [[ -s $APP_LOG ]]; then
        printf 'Output of the program:\n' >&2
        sed 's/^/  /' "$APP_LOG" >&2
    fi
    exit 1
}

# Without its tools the test has checked nothing, so it fails; ./quiz test installs them.
# The X tools, and any others a scenario names.
require_tools() {
    local tool
    for tool in Xvfb xdotool "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (./quiz test installs it)"
    done
}

# Starts Xvfb on a display number that it picks itself, so tests can run in parallel.
start_x_server() {
    local displayfile=$SMOKE_TMP/display
    # 96 dpi keeps the windows at the pixel sizes of their layouts.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
        3>"$displayfile" >"$SMOKE_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local waited=0
    while ! grep -q '^[0-9][0-9]*$' "$displayfile" 2>/dev/null; do
        kill -0 "$XVFB_PID" 2>/dev/null || { cat "$SMOKE_TMP/xvfb.log" >&2; fail "Xvfb did not start"; }
        ((waited++ < 100)) || fail "Xvfb did not report a display within 10 s"
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$displayfile")"
    export DISPLAY
    say "X server on $DISPLAY"
}

# smoke_start <path to the program> [tools]: the start of every scenario. Sets program to the
# path, checks the tools, starts the X server.
smoke_start() {
    program=${1:?usage: $(basename "$0") <path to the program>}
    shift
    require_tools "$@"
    start_x_server
}

# start_program <program> [arguments...]: starts the program on the X server; its output is
# kept for a failure report.
start_program() {
    local program=$1
    shift
    [[ -x $program ]] || fail "no program at $program"
    mkdir -p -m 700 "$SMOKE_TMP/runtime"
    # The real windowing platform, with no desktop theme to depend on, in a UTF-8 locale,
    # from a neutral folder; the user's data folder (the editor's recovery copies) is the
    # test's own, kept from one start to the next.
    mkdir -p "$SMOKE_TMP/data"
    (cd "$SMOKE_TMP" && exec env XDG_RUNTIME_DIR="$SMOKE_TMP/runtime" XDG_DATA_HOME="$SMOKE_TMP/data" \
        QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME='' LC_ALL=C.UTF-8 "$program" "$@") >"$APP_LOG" 2>&1 &
    APP_PID=$!
    say "started $(basename "$program") (pid $APP_PID)"
}

program_running() {
    [[ -n $APP_PID ]] && kill -0 "$APP_PID" 2>/dev/null
}

# Collects the program's exit status once it has ended.
reap_program() {
    local status=0
    wait "$APP_PID" || status=$?
    APP_STATUS=$status
    APP_PID=
}

# One line per mapped top-level window: its id, a tab and its caption.
visible_windows() {
    local id name
    for id in $(xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null || true); do
        # A window may vanish between the search and this look; then it is simply gone.
        name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
        printf '%s\t%s\n' "$id" "$name"
    done
}

# The id of the visible top-level window with exactly this caption, or nothing.
window_with_caption() {
    local caption=$1
    visible_windows | awk -F '\t' -v c="$caption" '$2 == c { print $1; exit }'
}

# wait_for_window <caption> <what it follows>: prints the id of the window with that caption
# once it is shown; fails when the program ends first or the deadline passes.
wait_for_window() {
    local caption=$1 after=$2 id
    id=$(window_with_caption "$caption")
    until [[ -n $id ]]; do
        expect_running "before its window '$caption' appeared"
        (($(time_left) > 0)) || fail "no window captioned '$caption' appeared $after"
        sleep "$SMOKE_POLL"
        id=$(window_with_caption "$caption")
    done
    printf '%s\n' "$id"
}

# wait_for_other_window <id> <what it follows>: prints the id of a visible top-level window
# other than the given one, with a caption (a dialog the program opened), once one is shown.
wait_for_other_window() {
    local except=$1 after=$2 id
    id=$(visible_windows | awk -F '\t' -v e="$except" '$1 != e && $2 != "" { print $1; exit }')
    until [[ -n $id ]]; do
        expect_running "before a window other than $except appeared"
        (($(time_left) > 0)) || fail "no other window appeared $after"
        sleep "$SMOKE_POLL"
        id=$(visible_windows | awk -F '\t' -v e="$except" '$1 != e && $2 != "" { print $1; exit }')
    done
    printf '%s\n' "$id"
}

# wait_for_window_gone <id> <what it follows>: returns once that window is no longer shown;
# fails when the deadline passes first.
wait_for_window_gone() {
    local id=$1 after=$2
    while visible_windows | awk -F '\t' -v i="$id" '$1 == i { found = 1 } END { exit !found }'; do
        expect_running "while waiting for window $id to go"
        (($(time_left) > 0)) || fail "window $id stayed open $after"
        sleep "$SMOKE_POLL"
    done
}

# Fails unless the program is still running; reports its exit status if it has ended.
expect_running() {
    if ! program_running; then
        reap_program
        fail "the program ended early with status $APP_STATUS $*"
    fi
}

# Waits until the program ends, at most the seconds given; fails if it does not.
wait_for_exit() {
    local limit=$1 waited=0
    local polls
    polls=$(awk -v l="$limit" -v p="$SMOKE_POLL" 'BEGIN { print int(l / p) }')
    while program_running; do
        ((waited++ < polls)) || fail "the program did not end within ${limit} s $2"
        sleep "$SMOKE_POLL"
    done
    reap_program
}

# Geometry of a window: sets WIN_X, WIN_Y, WIN_WIDTH and WIN_HEIGHT.
window_geometry() {
    local id=$1 line
    WIN_X='' WIN_Y='' WIN_WIDTH='' WIN_HEIGHT=''
    while IFS= read -r line; do
        case $line in
            X=*) WIN_X=${line#X=} ;;
            Y=*) WIN_Y=${line#Y=} ;;
            WIDTH=*) WIN_WIDTH=${line#WIDTH=} ;;
            HEIGHT=*) WIN_HEIGHT=${line#HEIGHT=} ;;
        esac
    done < <(xdotool getwindowgeometry --shell "$id" 2>/dev/null || true)
    [[ -n $WIN_WIDTH && -n $WIN_HEIGHT ]] || fail "cannot read the geometry of window $id"
}

# Clicks at a point of a window's client area. With a menu bar, the layout's client area
# lies below it, while Qt's X window holds both: the rows that the window has beyond the
# client height of its layout (given as the fourth argument) are taken as the menu bar.
click_client() {
    local id=$1 x=$2 y=$3 menu_client_height=${4:-}
    window_geometry "$id"
    local top=0
    if [[ -n $menu_client_height ]]; then
        top=$((WIN_HEIGHT - menu_client_height))
        ((top > 0 && top <= 60)) || top=0
    fi
    say "window $id is ${WIN_WIDTH}x${WIN_HEIGHT}+${WIN_X}+${WIN_Y}; clicking client ($x, $y) at window ($x, $((y + top)))"
    xdotool mousemove --window "$id" "$x" "$((y + top))" || fail "cannot move the pointer onto window $id"
    # A short rest on the button, as a hand would give, lets the program see the pointer arrive.
    sleep 0.3
    xdotool click 1 || fail "cannot click"
}

# click_exit <window> <x> <y> [client height below a menu bar]: clicks the Exit button at that
# client point, once the window had a moment to settle, and expects the program to end with
# status 0 soon after.
click_exit() {
    sleep 0.5
    expect_running "right after showing its main window"
    click_client "$@"
    local limit
    limit=$(time_left)
    ((limit < 15)) || limit=15
    wait_for_exit "$limit" "after its Exit button was clicked"
    ((APP_STATUS == 0)) || fail "the program ended with status $APP_STATUS after its Exit button was clicked"
    say "the program ended with status 0"
}
