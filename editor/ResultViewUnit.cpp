#include "ResultViewUnit.h"

#include "ui_ResultViewUnit.h"

#include "QuestionUnit.h"

#include "platform/core/Errors.h"
#include "platform/gui/Bind.h"
#include "platform/gui/FormDescription.h"
#include "platform/gui/Prompts.h"

#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTableWidgetItem>

namespace {

constexpr int ImageCount = 17;

// A picture that has not been drawn yet shows as nothing.
QList<QIcon> loadImageList()
{
    QList<QIcon> icons;
    for (int i = 0; i < ImageCount; ++i) {
        const QString path = QStringLiteral(":/editor/imagelist/%1.svg").arg(i, 2, 10, QLatin1Char('0'));
        icons.append(QFile::exists(path) ? QIcon(path) : QIcon());
    }
    return icons;
}

QList<AnswerItem> dialogAnswers(const TEditQuestionForm &dialog)
{
    QList<AnswerItem> answers;
    for (int i = 0; i < dialog.answerCount(); ++i)
        answers.append({dialog.answerText(i), dialog.isTicked(i)});
    return answers;
}

void fillDialog(TEditQuestionForm &dialog, const quiz::QuestionRecord &record)
{
    dialog.setQuestionText(record.QuestionText.text());
    dialog.clearAnswers();
    for (const AnswerItem &answer : AnswerItemsOf(record)) {
        dialog.appendAnswer(answer.text);
        dialog.setTicked(dialog.answerCount() - 1, answer.ticked);
    }
}

} // namespace

TQuestionResultForm::TQuestionResultForm(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TQuestionResultForm>())
    , ImageList1(loadImageList())
{
    ui->setupUi(this);
    platform::applyFontPixelSizes(this);

    // QToolBar drops the minimum height that the .ui gives it while it is polished, and
    // makes the buttons put on it flat; these are raised picture buttons.
    ui->ToolBar1->setFixedHeight(41);
    for (QToolButton *button : {ui->BitBtn1, ui->BitBtn2, ui->BitBtn3, ui->BitBtn4})
        button->setAutoRaise(false);

    QHeaderView *columns = ui->ResultView->horizontalHeader();
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(0, QHeaderView::Stretch);
    columns->setSectionResizeMode(1, QHeaderView::Fixed);
    columns->resizeSection(1, 50);

    platform::bindEvent(this, QEvent::Show, this, &TQuestionResultForm::FormShow);
    platform::bindEvent(
        this, QEvent::Close, [this](QEvent *event) { FormClose(this, static_cast<QCloseEvent *>(event)); });
    platform::bindHandler(ui->BitBtn1, &QToolButton::clicked, this, &TQuestionResultForm::BitBtn1Click);
    platform::bindHandler(ui->BitBtn2, &QToolButton::clicked, this, &TQuestionResultForm::BitBtn2Click);
    platform::bindHandler(ui->BitBtn3, &QToolButton::clicked, this, &TQuestionResultForm::BitBtn3Click);
    platform::bindHandler(ui->BitBtn4, &QToolButton::clicked, this, &TQuestionResultForm::BitBtn4Click);
    connect(ui->QuestionTreeView, &QTreeWidget::itemSelectionChanged, this,
        [this] { platform::runHandler([this] { showSelected(); }); });
}

TQuestionResultForm::~TQuestionResultForm()
{
    // Also when the window goes without being closed (the frame is destroyed).
    if (CurrentQuestionWindow == this)
        CurrentQuestionWindow = nullptr;
}

QMdiSubWindow *TQuestionResultForm::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

TQuestionResultForm *questionWindowOf(QMdiSubWindow *subWindow)
{
    return subWindow ? qobject_cast<TQuestionResultForm *>(subWindow->widget()) : nullptr;
}

void TQuestionResultForm::FormClose(QObject *, QCloseEvent *)
{
    // A closed child window of the frame would otherwise only be hidden: it goes, and its
    // document with it.
    if (QMdiSubWindow *frameWindow = subWindow())
        frameWindow->setAttribute(Qt::WA_DeleteOnClose);
    else
        setAttribute(Qt::WA_DeleteOnClose);
    CurrentQuestionWindow = nullptr;
}

void TQuestionResultForm::BitBtn4Click(QObject *)
{
    if (QMdiSubWindow *frameWindow = subWindow())
        frameWindow->close();
    else
        close();
}

void TQuestionResultForm::FormShow(QObject *)
{
    // The question list is made, empty, with the window, so it exists before any flow can
    // run. It is not emptied here: the window shows again after every restore from
    // minimised, and it shows only after NewTest or OpenTest filled it when the frame was
    // not yet visible.
}

QTreeWidgetItem *TQuestionResultForm::selectedEntry() const
{
    const QList<QTreeWidgetItem *> selected = ui->QuestionTreeView->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

void TQuestionResultForm::showSelected()
{
    QuestionTreeViewChange(ui->QuestionTreeView, selectedEntry());
}

void TQuestionResultForm::QuestionTreeViewChange(QObject *, QTreeWidgetItem *Node)
{
    ui->ResultView->setRowCount(0);
    if (Node == nullptr)
        return;
    const int position = ui->QuestionTreeView->indexOfTopLevelItem(Node);
    if (position < 0 || position >= m_document.Questions.size())
        throw platform::ListIndexError(position);
    const QList<AnswerRow> rows = AnswerRowsOf(m_document.Questions.at(position));
    ui->ResultView->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const AnswerRow &row = rows.at(i);
        ui->ResultView->setItem(i, 0, new QTableWidgetItem(ImageList1.value(row.picture), row.text));
        ui->ResultView->setItem(i, 1, new QTableWidgetItem(row.mark));
    }
}

void TQuestionResultForm::BitBtn1Click(QObject *)
{
    if (EditQuestionForm == nullptr)
        return;
    EditQuestionForm->clearAnswers();
    EditQuestionForm->setQuestionText(QString());
    if (EditQuestionForm->exec() != QDialog::Accepted)
        return;
    AddQuestion(this, EditQuestionForm->questionText(), dialogAnswers(*EditQuestionForm));
}

void TQuestionResultForm::BitBtn2Click(QObject *)
{
    QTreeWidgetItem *entry = selectedEntry();
    if (entry == nullptr || EditQuestionForm == nullptr)
        return;
    const int position = ui->QuestionTreeView->indexOfTopLevelItem(entry);
    if (position < 0 || position >= m_document.Questions.size())
        throw platform::ListIndexError(position);
    fillDialog(*EditQuestionForm, m_document.Questions.at(position));
    if (EditQuestionForm->exec() != QDialog::Accepted)
        return;
    ReplaceQuestion(this, position, EditQuestionForm->questionText(), dialogAnswers(*EditQuestionForm));
    showSelected();
}

void TQuestionResultForm::BitBtn3Click(QObject *)
{
    QTreeWidgetItem *entry = selectedEntry();
    if (entry == nullptr)
        return;
    const int position = ui->QuestionTreeView->indexOfTopLevelItem(entry);
    const QString text =
        QStringLiteral("Вы действительно хотите удалить: \" ") + entry->text(0) + QStringLiteral(" \" ?");
    if (platform::Prompts::message(this, QStringLiteral("Внимание!!!"), text, QMessageBox::Information,
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    DeleteQuestion(this, position);
}

void TQuestionResultForm::appendEntry(const quiz::QuestionRecord &record)
{
    auto *entry = new QTreeWidgetItem(QStringList{record.QuestionText.text()});
    entry->setIcon(0, ImageList1.value(QuestionPicture));
    ui->QuestionTreeView->addTopLevelItem(entry);
}

void TQuestionResultForm::setEntryText(int position, const quiz::QuestionRecord &record)
{
    ui->QuestionTreeView->topLevelItem(position)->setText(0, record.QuestionText.text());
}

void TQuestionResultForm::removeEntry(int position)
{
    // The tree picks its next selection as the entry goes, while the record is still in
    // the list: its selection change is held back until the record is gone as well.
    const QSignalBlocker hold(ui->QuestionTreeView);
    delete ui->QuestionTreeView->takeTopLevelItem(position);
}
