#!/usr/bin/env bash
# A test file named on the command line, as the desktop names the file a teacher opens: the
# real quizrunner takes it as chosen, so its "Запустить тест" button reads it at once and the
# window takes the test's title; the real quizbuilder opens it in a question window, which its
# Save button then writes back into the file. The file lies in a folder with blanks and
# Cyrillic in its name, as the desktop gives it: one absolute path.
#
# Usage: open_named.sh <quizrunner> <quizbuilder>
set -euo pipefail
# shellcheck source=tests/smoke/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

runner=${1:?usage: $(basename "$0") <quizrunner> <quizbuilder>}
builder=${2:?usage: $(basename "$0") <quizrunner> <quizbuilder>}
RUNNER_MAIN='Программа тестирования "Кругозорик"'
BUILDER_MAIN='Редактор тестов'
TITLE='Smoke named'
# The runner's tool bar (no menu bar): "Запустить тест" at 49..97 x 2..49, Exit at 145..193.
RUN_X=73 RUN_Y=25 RUNNER_EXIT_X=169
# The editor's tool bar below its menu bar, over a client area of 888 x 621: Save and Exit.
SAVE_X=81 BUILDER_EXIT_X=177 BUILDER_Y=17 CLIENT_HEIGHT=621

smoke_start "$runner"

# An empty test of that title: the signature, the title field, a count of 0.
folder="$SMOKE_TMP/Мои тесты 7 класс"
mkdir -p "$folder"
test_file="$folder/Физика, четверть 1.tst"
{
    printf '\004\322\345\361\362\000\013%s' "$TITLE"
    head -c $((255 - ${#TITLE})) /dev/zero
    printf '\000\000\000\000'
} >"$test_file"
(($(stat -c %s "$test_file") == 266)) || fail "the test file was not made"

start_program "$runner" "$test_file"
main_id=$(wait_for_window "$RUNNER_MAIN" "at start")
say "runner's main window $main_id is shown"
sleep 0.5
click_client "$main_id" "$RUN_X" "$RUN_Y"
titled=$(wait_for_window "$TITLE" "after \"Запустить тест\" on the file named")
say "runner's window $titled took the test's title"
click_exit "$titled" "$RUNNER_EXIT_X" "$RUN_Y"

# The editor: a file written long ago, which only a save from its question window renews.
touch -d '2001-01-01 00:00' "$test_file"
before=$(stat -c %Y "$test_file")
start_program "$builder" "$test_file"
main_id=$(wait_for_window "$BUILDER_MAIN" "at start")
say "editor's main window $main_id is shown"
sleep 0.5
click_client "$main_id" "$SAVE_X" "$BUILDER_Y" "$CLIENT_HEIGHT"
for _ in $(seq 1 50); do
    (($(stat -c %Y "$test_file") != before)) && break
    sleep 0.1
done
(($(stat -c %Y "$test_file") != before)) || fail "Save wrote nothing: no question window holds the file named"
say "Save wrote the file named from its question window"
click_exit "$main_id" "$BUILDER_EXIT_X" "$BUILDER_Y" "$CLIENT_HEIGHT"
