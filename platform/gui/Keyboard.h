#pragma once

namespace platform {

// What the keyboard does in both programs beyond Qt's own handling, as on the system that
// schools use: Enter (the main one or the keypad's) on a focused push button or tool button
// presses it, as Space does, once per press. Qt itself presses only a dialog's default or
// auto-default button on Enter, so with the focus anywhere else (an edit box, a list) Enter
// still goes to the dialog's default button, and a check box still leaves it to the dialog.
// Installed once, by the application object.
void installKeyboardHabits();

} // namespace platform
