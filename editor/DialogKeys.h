#pragma once

class QDialog;

namespace editor {

// No button of the editor's dialogs is a cancel button, so Escape leaves them open;
// QDialog rejects on Escape whatever its buttons are. Enter is left to the dialog, which
// presses no button as long as none is a default one.
void keepOpenOnEscape(QDialog *dialog);

} // namespace editor
