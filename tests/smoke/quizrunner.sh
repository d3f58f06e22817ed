#!/usr/bin/env bash
# Starts the real quizrunner in its own X server: the splash window comes first and alone,
# goes after about two seconds, then the main window shows; its Exit button ends the program
# with status 0.
set -euo pipefail
# shellcheck source=tests/smoke/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SPLASH='Добро пожаловать в программу теста "Кругозорик"!!!'
MAIN='Программа тестирования "Кругозорик"'
# The main window has no menu bar; its Exit button is at 145..193 x 2..49 of the client area.
EXIT_X=169
EXIT_Y=25

smoke_start "${1:-}"
start_program "$program"

# Both captions from one look at the screen: sets splash_id and main_id (empty when not shown).
look() {
    local windows
    windows=$(visible_windows)
    splash_id=$(awk -F '\t' -v c="$SPLASH" '$2 == c { print $1; exit }' <<<"$windows")
    main_id=$(awk -F '\t' -v c="$MAIN" '$2 == c { print $1; exit }' <<<"$windows")
}

# 1. The splash window is the first window, and the main window is not there with it.
# A look at the screen takes time of its own, a second or more on a loaded machine: the splash
# came after the program's start or the start of the last look that did not see it
# (splash_seen), and went before the end of the first look that no longer sees it, so the time
# between is never less than it stayed.
splash_seen=$(elapsed)
look_started=$splash_seen
look
until [[ -n $splash_id ]]; do
    [[ -z $main_id ]] || fail "the main window was shown before the splash window"
    expect_running "before its splash window appeared"
    (($(time_left) > 0)) || fail "no window captioned '$SPLASH' appeared"
    sleep "$SMOKE_POLL"
    splash_seen=$look_started
    look_started=$(elapsed)
    look
done
[[ -z $main_id ]] || fail "the splash window and the main window were shown at once"
say "splash window $splash_id is shown"

# 2. The splash window goes; the two windows are never on screen together.
while [[ -n $splash_id ]]; do
    [[ -z $main_id ]] || fail "the splash window and the main window were shown at once"
    expect_running "while its splash window was shown"
    (($(time_left) > 0)) || fail "the splash window did not go"
    sleep "$SMOKE_POLL"
    look
done
shown=$(awk -v a="$(elapsed)" -v b="$splash_seen" 'BEGIN { printf "%.1f", a - b }')
say "splash window gone after ${shown} s"
# It stays at least two seconds; the margin covers the rounding to tenths.
awk -v s="$shown" 'BEGIN { exit !(s >= 1.9) }' || fail "the splash window was shown for only ${shown} s"

# 3. Then the main window, and the splash window does not come back.
until [[ -n $main_id ]]; do
    [[ -z $splash_id ]] || fail "the splash window came back"
    expect_running "before its main window appeared"
    (($(time_left) > 0)) || fail "no window captioned '$MAIN' appeared after the splash window"
    sleep "$SMOKE_POLL"
    look
done
[[ -z $splash_id ]] || fail "the splash window came back"
say "main window $main_id is shown"

# 4. Its Exit button on the tool bar ends the program, with status 0.
click_exit "$main_id" "$EXIT_X" "$EXIT_Y"
