#include "AboutProgramUnit.h"

#include "ui_AboutProgramUnit.h"

#include "DialogHabits.h"

namespace editor {

TAboutProgram::TAboutProgram(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutProgram>())
{
    // It closes by its OK button or its title bar only.
    buildDialog(this, *ui);
}

TAboutProgram::~TAboutProgram() = default;

} // namespace editor
