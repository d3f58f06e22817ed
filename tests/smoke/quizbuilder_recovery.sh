#!/usr/bin/env bash
# A crash does not take the teacher's work: the real quizbuilder opens a test, a question is
# added through the question window and the edit dialog, and the program is killed (SIGKILL)
# once its recovery copy holds the question: a note naming the test's file, and the change
# written. Started again, it offers the test it left; "Да" (Enter) opens it with the question,
# Save writes it into the file, and Exit ends the program without a question. Every step waits
# for what it needs (a window shown or gone, a file's contents), never for a moment.
set -euo pipefail
# shellcheck source=tests/smoke/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

MAIN='Редактор тестов'
EDIT='Редактирование вопроса'
CLIENT_HEIGHT=621
# The main window's tool bar: Open, Save and Exit.
OPEN_X=49
SAVE_X=81
EXIT_X=177
BUTTONS_Y=17
# A question window is 696 x 480, centred in the frame below the 41-pixel tool bar (888 x 561);
# its create button is the first of its tool bar, 16 pixels in from its left edge.
CHILD_X=$(((888 - 696) / 2 + 16))
CHILD_TOP=$((41 + (621 - 41 - 19 - 480) / 2))
# In Latin letters: xdotool types a letter the keyboard map lacks by remapping a key for a
# moment, and under load the program may read the key after the map changed back (letters were
# lost that way). The question travels in Windows-1251 all the same.
QUESTION='Question after the crash'

smoke_start "${1:-}" iconv

# An empty test of the title "Smoke": the signature, the title field, a count of 0.
test_file=$SMOKE_TMP/smoke.tst
{
    printf '\004\322\345\361\362\000\005Smoke'
    head -c 250 /dev/zero
    printf '\000\000\000\000'
} >"$test_file"
(($(stat -c %s "$test_file") == 266)) || fail "the test file was not made"

start_program "$program"
main_id=$(wait_for_window "$MAIN" "at start")
click_client "$main_id" "$OPEN_X" "$BUTTONS_Y" "$CLIENT_HEIGHT"
open_id=$(wait_for_other_window "$main_id" "after the Open button")
say "open dialog $open_id is shown"
xdotool windowactivate --sync "$open_id" 2>/dev/null || true
xdotool type --delay 20 "$test_file" || fail "cannot type into the open dialog"
xdotool key Return || fail "cannot press Enter"
wait_for_window_gone "$open_id" "after Enter in the open dialog"

# The create button lies somewhere below the question window's title bar, whose height the
# style decides: down its column only the title bar, the button and the tree are hit.
edit_id=
for ((dy = 16; dy <= 80 && ${#edit_id} == 0; dy += 6)); do
    click_client "$main_id" "$CHILD_X" $((CHILD_TOP + dy)) "$CLIENT_HEIGHT"
    sleep 0.5
    edit_id=$(window_with_caption "$EDIT")
done
[[ -n $edit_id ]] || fail "no edit dialog came up from the question window's create button"
say "edit dialog $edit_id is shown"
click_client "$edit_id" 228 26
xdotool type --delay 20 "$QUESTION" || fail "cannot type the question"
# "Да" is fifth in the tab order after the question's box: the answers, "Добавить", "Удалить".
for key in Tab Tab Tab Tab space; do
    sleep 0.2
    xdotool key "$key" || fail "cannot press $key"
done
wait_for_window_gone "$edit_id" "after Да in the edit dialog"

# The recovery copy is written a moment after the change: the editor is killed once its note
# names the test's file and a file of the copy holds the question (each is written whole under
# a temporary name first, so what has its name is complete).
question_bytes=$(printf '%s' "$QUESTION" | iconv -f UTF-8 -t CP1251)
recovery=$SMOKE_TMP/data/quiz-tools/recovery
note=
copy=
until [[ -n $note && -n $copy ]]; do
    expect_running "before its recovery copy was written"
    (($(time_left) > 0)) || fail "no recovery copy with its note was written (note '${note}', copy '${copy}')"
    sleep "$SMOKE_POLL"
    note=$(grep -lF "\"file\": \"$test_file\"" "$recovery"/*/*.json 2>/dev/null | head -n 1 || true)
    copy=$(grep -lF "$question_bytes" "$recovery"/*/*.log "$recovery"/*/*.tst 2>/dev/null | head -n 1 || true)
done
say "recovery note $note, copy $copy"
kill -KILL "$APP_PID"
reap_program
say "killed the editor"
! grep -qF "$question_bytes" "$test_file" || fail "the question reached the file without a save"

start_program "$program"
main_id=$(wait_for_window "$MAIN" "after the restart")
offer_id=$(wait_for_window 'Внимание!!!' "after the restart (the offer of the left test)")
say "the offer $offer_id is shown"
xdotool windowactivate --sync "$offer_id" 2>/dev/null || true
xdotool key Return || fail "cannot press Enter"
wait_for_window_gone "$offer_id" "after Enter on the offer"

# Save writes the recovered test into its file, without a question.
click_client "$main_id" "$SAVE_X" "$BUTTONS_Y" "$CLIENT_HEIGHT"
until grep -qF "$question_bytes" "$test_file"; do
    expect_running "before the recovered test was saved"
    (($(time_left) > 0)) || fail "the recovered question is not in the saved file"
    [[ -z $(window_with_caption 'Внимание!!!') ]] || fail "Save asked a question"
    sleep "$SMOKE_POLL"
done
say "the recovered question was saved"
click_exit "$main_id" "$EXIT_X" "$BUTTONS_Y" "$CLIENT_HEIGHT"
