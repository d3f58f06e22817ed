/*
 * Shows three percent spin boxes filled from the given thresholds, and lets OK close the dialog
 * only when the values now in the boxes are valid.
 */
#include "MarksUnit.h"

#include "ui_MarksUnit.h"

#include "platform/gui/Bind.h"
#include "platform/gui/Prompts.h"

#include <QPushButton>

namespace viewer {

TMarksForm::TMarksForm(const QString &testTitle, const journal::MarkThresholds &thresholds, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TMarksForm>())
{
    ui->setupUi(this);
    ui->TestNameLabel->setText(QStringLiteral("Тест «%1»").arg(testTitle));
    ui->FiveSpin->setValue(thresholds.five);
    ui->FourSpin->setValue(thresholds.four);
    ui->ThreeSpin->setValue(thresholds.three);
    // Acceptance goes through OkButtonClick, which calls accept() only after its check.
    platform::bindHandler(ui->ButtonBox, &QDialogButtonBox::accepted, this, &TMarksForm::OkButtonClick);
}

// Defined here because deleting ui needs the complete Ui::TMarksForm, which the header only
// declares.
TMarksForm::~TMarksForm() = default;

journal::MarkThresholds TMarksForm::thresholds() const
{
    return {ui->FiveSpin->value(), ui->FourSpin->value(), ui->ThreeSpin->value()};
}

void TMarksForm::OkButtonClick(QObject *)
{
    if (!thresholds().valid()) {
        platform::Prompts::message(this, windowTitle(),
            QStringLiteral("Порог «5» должен быть выше порога «4», а порог «4» — выше порога «3»."),
            QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    accept();
}

} // namespace viewer
