#include "AboutProgramUnit.h"

#include "DialogKeys.h"
#include "WindowPlace.h"
// The form's setupUi() names its parameter after the window, as the program-wide reference is named.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_AboutProgramUnit.h"
#pragma GCC diagnostic pop

TAboutProgram *AboutProgram = nullptr;

TAboutProgram::TAboutProgram(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutProgram>())
{
    ui->setupUi(this);
    // It closes by its OK button or its title bar only.
    editor::keepOpenOnEscape(this);
    editor::keepPlaceBetweenShowings(this);
}

TAboutProgram::~TAboutProgram() = default;
