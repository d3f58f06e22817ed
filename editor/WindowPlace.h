#pragma once

class QWidget;

namespace editor {

// A dialog of the editor comes up centred the first time and, from then on, where it was
// last, also after the user moved it. Qt's dialogs centre themselves again at every showing
// unless they were moved by the program, so the first hiding marks the place as chosen.
void keepPlaceBetweenShowings(QWidget *window);

} // namespace editor
