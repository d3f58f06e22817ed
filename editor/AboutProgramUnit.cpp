#include "AboutProgramUnit.h"

#include "ui_AboutProgramUnit.h"

#include "DialogKeys.h"
#include "WindowPlace.h"
#include "platform/gui/FormDescription.h"

namespace editor {

TAboutProgram::TAboutProgram(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutProgram>())
{
    ui->setupUi(this);
    platform::applyFormDescription(this);
    // It closes by its OK button or its title bar only.
    editor::keepOpenOnEscape(this);
    editor::keepPlaceBetweenShowings(this);
}

TAboutProgram::~TAboutProgram() = default;

} // namespace editor
