#pragma once

#include "platform/gui/FormDescription.h"

#include <QDialog>

namespace editor {

// What the editor's three dialogs (new test, question edit, about) do alike:
// - Escape leaves them open: no button of theirs is a cancel button, while QDialog rejects on
//   Escape whatever its buttons are. Enter is left to the dialog, which presses no button as
//   long as none is a default one.
// - They come up centred the first time and, from then on, where they were last, also after
//   the user moved them. Qt's dialogs centre themselves again at every showing unless they
//   were moved by the program, so the first hiding marks the place as chosen.
void setUpDialog(QDialog *dialog);

// Builds one of them from its generated form: the .ui, what its description holds beyond
// that, and the habits above.
template <typename Form>
void buildDialog(QDialog *dialog, Form &form)
{
    form.setupUi(dialog);
    platform::applyFormDescription(dialog);
    setUpDialog(dialog);
}

} // namespace editor
