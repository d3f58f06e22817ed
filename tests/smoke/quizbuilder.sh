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

main_id=
while [[ -z $main_id ]]; do
    expect_running "before its main window appeared"
    (($(time_left) > 0)) || fail "no window captioned '$MAIN' appeared"
    main_id=$(window_with_caption "$MAIN")
    [[ -n $main_id ]] || sleep "$SMOKE_POLL"
done
say "main window $main_id is shown"

sleep 0.5
expect_running "right after showing its main window"
click_client "$main_id" "$EXIT_X" "$EXIT_Y" "$CLIENT_HEIGHT"
wait_for_exit "$(($(time_left) < 15 ? $(time_left) : 15))" "after its Exit button was clicked"
((APP_STATUS == 0)) || fail "the program ended with status $APP_STATUS after its Exit button was clicked"
say "the program ended with status 0"
