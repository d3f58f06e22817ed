#pragma once

#include <QString>

class QMdiArea;
class QWidget;

namespace editor {

class TQuestionResultForm;

// The questions that keep the author's work: before a changed test is closed, before a save
// replaces a file that someone else wrote meanwhile, and the copies that an interrupted save
// or an editor that did not end normally left behind. Each is a message box through
// platform::Prompts with Qt's own (translated) buttons, but for the close question's.

// A changed test asks to be saved before its window closes: «Сохранить» saves it (the window
// is made the active one first, as Save acts on that), «Не сохранять» drops the changes,
// «Отмена» keeps the window. True when the window may close: unchanged, saved, or its changes discarded.
bool askBeforeClosing(TQuestionResultForm *window);
// The same for every question window of the frame, in the order they were made, when the
// program ends; false at the first Cancel (or a save that did not happen), and nothing closes.
bool askBeforeClosingAll(QMdiArea *frame);

// Someone else wrote the file since the test was read or saved: true to replace it.
bool askReplaceChangedFile(QWidget *parent, const QString &path);

// The Open command's window: when an interrupted save of the file left a copy of the test as
// it was before, the author is told and may open the copy (as an unsaved test bound to the
// file), the file as it is, or nothing. nullptr when nothing was opened.
TQuestionResultForm *openTestWindow(QMdiArea *frame, const QString &path);

// At start: the tests that an editor which did not end normally left unsaved are offered;
// "Да" opens them as unsaved tests, "Нет" removes them, "Отмена" keeps them for the next start.
void offerLeftCopies(QMdiArea *frame);

// The test as a question names it: its file's name, or its title for a test never saved.
QString testLabel(const QString &fileName, const QString &title);

} // namespace editor
