#include "NewTestUnit.h"

#include "ui_NewTestUnit.h"

#include "DialogKeys.h"
#include "WindowPlace.h"
#include "platform/gui/FormDescription.h"

namespace editor {

TNewTestForm::TNewTestForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TNewTestForm>())
{
    ui->setupUi(this);
    platform::applyFormDescription(this);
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

} // namespace editor
