#!/usr/bin/env bash
# Starts the real quizbuilder in its own X server: its main window shows; the menu bar's
# "Помощь", reached from the "Файл" menu by the arrow keys, runs from the keyboard and shows
# the help window; and the Exit button on its tool bar ends the program with status 0.
set -euo pipefail
# shellcheck source=tests/smoke/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

MAIN='Редактор тестов'
# The main window's layout: a menu bar above a client area of 888 x 621, in which the sixth
# tool-bar button (Exit) is at 161..193 x 2..33.
CLIENT_HEIGHT=621
EXIT_X=177
EXIT_Y=17
# The menu bar's first title, "Файл", in window coordinates.
FILE_X=20
FILE_Y=10

smoke_start "${1:-}"
start_program "$program"

main_id=$(wait_for_window "$MAIN" "at start")
say "main window $main_id is shown"

# "Файл" opened by a click; Right, Right along the bar to "Помощь", which has no entries;
# Down runs it.
sleep 0.5
click_client "$main_id" "$FILE_X" "$FILE_Y"
for key in Right Right Down; do
    sleep 0.3
    xdotool key "$key" || fail "cannot press $key"
done
help_id=$(wait_for_window 'Помощь' 'after Down on the menu bar item "Помощь"')
say "help window $help_id is shown"

click_exit "$main_id" "$EXIT_X" "$EXIT_Y" "$CLIENT_HEIGHT"
