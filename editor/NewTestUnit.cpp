#include "NewTestUnit.h"

#include "DialogKeys.h"
#include "WindowPlace.h"

#include "platform/gui/FormDescription.h"
// The form's setupUi() names its parameter after the window, as the program-wide reference is named.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_NewTestUnit.h"
#pragma GCC diagnostic pop

TNewTestForm *NewTestForm = nullptr;

TNewTestForm::TNewTestForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TNewTestForm>())
{
    ui->setupUi(this);
    platform::applyItemHeights(this);
    editor::keepOpenOnEscape(this);
    editor::keepPlaceBetweenShowings(this);
}

TNewTestForm::~TNewTestForm() = default;

QLineEdit *TNewTestForm::TestNameEdit() const
{
    return ui->TestNameEdit;
}

QComboBox *TNewTestForm::TestTypeBox() const
{
    return ui->TestTypeBox;
}
