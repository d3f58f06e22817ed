#include "NewTestUnit.h"

#include "ui_NewTestUnit.h"

#include "DialogHabits.h"

namespace editor {

TNewTestForm::TNewTestForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TNewTestForm>())
{
    buildDialog(this, *ui);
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
