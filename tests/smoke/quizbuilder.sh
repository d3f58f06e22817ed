#!/usr/bin/env bash
# Starts the real quizbuilder in its own X server: its main window shows, and the Exit button
# on its tool bar ends the program with status 0.
set -euo pipefail
# shellcheck source=tests/smoke/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program=${1:?usage: quizbuilder.sh <path to quizbuilder>}
MAIN='Редактор тестов'
# The main window's layout: a menu bar above a client area of 888 x 621, in which the sixth
# tool-bar button (Exit) is at 161..193 x 2..33.
CLIENT_HEIGHT=621
EXIT_X=177
EXIT_Y=17

require_tools
start_x_server
start_program "$program"

main_id=$(window_with_caption "$MAIN")
until [[ -n $main_id ]]; do
    expect_running "before its main window appeared"
    (($(time_left) > 0)) || fail "no window captioned '$MAIN' appeared"
    sleep "$SMOKE_POLL"
    main_id=$(window_with_caption "$MAIN")
done
say "main window $main_id is shown"

click_exit "$main_id" "$EXIT_X" "$EXIT_Y" "$CLIENT_HEIGHT"
