#include "PupilUnit.h"

#include "ui_PupilUnit.h"

#include "journal/Record.h"
#include "platform/core/Caption.h"
#include "platform/gui/Bind.h"
#include "platform/gui/FormDescription.h"
#include "platform/gui/Prompts.h"

#include <QAbstractItemView>
#include <QLineEdit>

namespace runner {

TPupilForm::TPupilForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPupilForm>())
{
    ui->setupUi(this);
    platform::applyFormDescription(this);
    // No more than the journal keeps: a longer name would be cut there unseen.
    ui->NameEdit->setMaxLength(journal::MaxPupilLength);
    ui->ClassBox->lineEdit()->setMaxLength(journal::MaxClassLength);
    // The drop-down's own line and list, as a screen reader meets them.
    ui->ClassBox->lineEdit()->setAccessibleName(ui->ClassBox->accessibleName());
    ui->ClassBox->view()->setAccessibleName(QStringLiteral("Классы журнала"));
    platform::bindHandler(ui->OkButton, &QPushButton::clicked, this, &TPupilForm::OkButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TPupilForm::~TPupilForm() = default;

void TPupilForm::setClasses(const QStringList &classes, const QString &current)
{
    ui->ClassBox->clear();
    ui->ClassBox->addItems(classes);
    ui->ClassBox->setCurrentText(current);
}

QString TPupilForm::pupilName() const
{
    return journal::cleanName(ui->NameEdit->text(), journal::MaxPupilLength);
}

QString TPupilForm::className() const
{
    return journal::cleanName(ui->ClassBox->currentText(), journal::MaxClassLength);
}

QLineEdit *TPupilForm::NameEdit() const
{
    return ui->NameEdit;
}

QComboBox *TPupilForm::ClassBox() const
{
    return ui->ClassBox;
}

QString TPupilForm::emptyNameText()
{
    return QStringLiteral("Введите фамилию и имя.");
}

void TPupilForm::OkButtonClick(QObject *)
{
    if (pupilName().isEmpty()) {
        platform::Prompts::message(
            this, platform::attentionCaption(), emptyNameText(), QMessageBox::Warning, QMessageBox::Ok);
        ui->NameEdit->setFocus();
        return;
    }
    accept();
}

} // namespace runner
