#include "QuestionUnit.h"

#include "ui_QuestionUnit.h"

#include "DialogHabits.h"
#include "EditorStartup.h"

#include "platform/core/Errors.h"
#include "platform/gui/Bind.h"
#include "platform/gui/Prompts.h"

namespace editor {

TEditQuestionForm::TEditQuestionForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TEditQuestionForm>())
{
    buildDialog(this, *ui);

    platform::bindHandler(ui->NewResultButton, &QPushButton::clicked, this, &TEditQuestionForm::NewResultButtonClick);
    platform::bindHandler(ui->SpeedButton, &QPushButton::clicked, this, &TEditQuestionForm::SpeedButtonClick);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    QAbstractItemModel *answers = ui->ResultListBox->model();
    connect(answers, &QAbstractItemModel::rowsInserted, this, &TEditQuestionForm::answersChanged);
    connect(answers, &QAbstractItemModel::rowsRemoved, this, &TEditQuestionForm::answersChanged);
    connect(answers, &QAbstractItemModel::modelReset, this, &TEditQuestionForm::answersChanged);
    answersChanged();
}

TEditQuestionForm::~TEditQuestionForm()
{
    // The list empties its model as it goes, when this dialog is half gone.
    ui->ResultListBox->model()->disconnect(this);
    if (EditQuestionForm == this)
        EditQuestionForm = nullptr;
}

QString TEditQuestionForm::questionText() const
{
    return ui->QuestionEdit->text();
}

void TEditQuestionForm::setQuestionText(const QString &text)
{
    ui->QuestionEdit->setText(text);
}

void TEditQuestionForm::clearAnswers()
{
    ui->ResultListBox->clear();
}

bool TEditQuestionForm::appendAnswer(const QString &text)
{
    if (ui->ResultListBox->count() >= MaxAnswers)
        return false;
    auto *item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    ui->ResultListBox->addItem(item);
    return true;
}

void TEditQuestionForm::checkIndex(int index) const
{
    if (index < 0 || index >= ui->ResultListBox->count())
        throw platform::ListIndexError(index);
}

void TEditQuestionForm::setTicked(int index, bool ticked)
{
    checkIndex(index);
    ui->ResultListBox->item(index)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

int TEditQuestionForm::answerCount() const
{
    return ui->ResultListBox->count();
}

QString TEditQuestionForm::answerText(int index) const
{
    checkIndex(index);
    return ui->ResultListBox->item(index)->text();
}

bool TEditQuestionForm::isTicked(int index) const
{
    checkIndex(index);
    return ui->ResultListBox->item(index)->checkState() == Qt::Checked;
}

void TEditQuestionForm::answersChanged()
{
    // A record has 11 answer slots: a twelfth answer could not be stored.
    ui->NewResultButton->setEnabled(ui->ResultListBox->count() < MaxAnswers);
}

void TEditQuestionForm::NewResultButtonClick(QObject *)
{
    if (ui->ResultListBox->count() >= MaxAnswers)
        return;
    const std::optional<QString> text = platform::Prompts::inputBox(
        this, QStringLiteral("Новый ответ"), QStringLiteral("Введите текст ответа:"), QString(), MaxAnswerLength);
    if (text)
        appendAnswer(*text);
}

void TEditQuestionForm::SpeedButtonClick(QObject *)
{
    const QList<QListWidgetItem *> selected = ui->ResultListBox->selectedItems();
    if (selected.isEmpty())
        return;
    delete ui->ResultListBox->takeItem(ui->ResultListBox->row(selected.constFirst()));
}

} // namespace editor
