#include "ResultViewUnit.h"

#include "ui_ResultViewUnit.h"

#include "EditorStartup.h"
#include "QuestionUnit.h"
#include "RecoveryStore.h"
#include "TestMainUnit.h"
#include "UnsavedWork.h"

#include "platform/core/Caption.h"
#include "platform/gui/Bind.h"
#include "platform/gui/FormDescription.h"
#include "platform/gui/Glyph.h"
#include "platform/gui/Prompts.h"
#include "platform/gui/WindowPlace.h"

#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidgetItem>

namespace editor {

namespace {

constexpr int ImageCount = 17;
constexpr QSize QuestionWindowSize(696, 480);

// A picture that has not been drawn yet shows as nothing.
QList<QIcon> loadImageList()
{
    QList<QIcon> icons;
    for (int i = 0; i < ImageCount; ++i)
        icons.append(platform::glyph(QStringLiteral(":/editor/imagelist/%1").arg(i, 2, 10, QLatin1Char('0'))));
    return icons;
}

QList<AnswerItem> dialogAnswers(const TEditQuestionForm &dialog)
{
    QList<AnswerItem> answers;
    for (int i = 0; i < dialog.answerCount(); ++i)
        answers.append({dialog.answerText(i), dialog.isTicked(i)});
    return answers;
}

void fillDialog(TEditQuestionForm &dialog, const QString &question, const QList<AnswerItem> &answers)
{
    dialog.setQuestionText(question);
    dialog.clearAnswers();
    for (const AnswerItem &answer : answers) {
        dialog.appendAnswer(answer.text);
        dialog.setTicked(dialog.answerCount() - 1, answer.ticked);
    }
}

// Puts a question window into a child window of the frame, centred in the frame's client
// area, shown and active, and makes it the current one.
TQuestionResultForm *placeInFrame(QMdiArea *frame, std::unique_ptr<TQuestionResultForm> made)
{
    TQuestionResultForm *window = made.release();
    QMdiSubWindow *child = frame->addSubWindow(window);
    // A closed child window of the frame would otherwise only be hidden: it goes, and its
    // document with it.
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWindowIcon(window->windowIcon());
    child->resize(QuestionWindowSize);
    child->move(platform::centredPosition(
        QuestionWindowSize, QRect(QPoint(0, 0), frame->viewport()->size()), platform::Centring::NotBeforeOrigin));
    child->show();
    frame->setActiveSubWindow(child);
    CurrentQuestionWindow = window;
    return window;
}

} // namespace

TQuestionResultForm::TQuestionResultForm(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TQuestionResultForm>())
    , ImageList1(loadImageList())
    , m_document(*this)
    , m_entries(m_document)
{
    ui->setupUi(this);
    platform::applyFormDescription(this);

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

    platform::bindRefusableEvent(
        this, QEvent::Close, [this](QEvent *event) { FormClose(this, static_cast<QCloseEvent *>(event)); });
    m_document.setChangeListener([this] {
        if (Recovery)
            Recovery->documentChanged(m_document);
    });
    platform::bindHandler(ui->BitBtn1, &QToolButton::clicked, this, &TQuestionResultForm::BitBtn1Click);
    platform::bindHandler(ui->BitBtn2, &QToolButton::clicked, this, &TQuestionResultForm::BitBtn2Click);
    platform::bindHandler(ui->BitBtn3, &QToolButton::clicked, this, &TQuestionResultForm::BitBtn3Click);
    platform::bindHandler(ui->BitBtn4, &QToolButton::clicked, this, &TQuestionResultForm::BitBtn4Click);
    m_entries.setDecoration(ImageList1.value(QuestionPicture));
    ui->QuestionTreeView->setModel(&m_entries);
    connect(ui->QuestionTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_removingEntry)
            platform::runHandler([this] { showSelectedAnswers(); });
    });
    // The focus comes first to the tree, first in the tab order: the frame's child window
    // would give it to the first control it finds, a button of the tool bar.
    ui->QuestionTreeView->setFocus(Qt::OtherFocusReason);
}

TQuestionResultForm::~TQuestionResultForm()
{
    // Also when the window goes without being closed (the frame is destroyed).
    if (CurrentQuestionWindow == this)
        CurrentQuestionWindow = nullptr;
    // Closed after the question, or at the program's normal end: no copy is kept.
    if (Recovery)
        Recovery->documentGone(m_document);
}

QMdiSubWindow *TQuestionResultForm::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

TQuestionResultForm *questionWindowOf(QMdiSubWindow *subWindow)
{
    return subWindow ? qobject_cast<TQuestionResultForm *>(subWindow->widget()) : nullptr;
}

TQuestionResultForm *newQuestionWindow(QMdiArea *frame, const QString &title)
{
    TQuestionResultForm *window = placeInFrame(frame, std::make_unique<TQuestionResultForm>());
    window->document().NewTest(title);
    return window;
}

TQuestionResultForm *openQuestionWindow(QMdiArea *frame, const QString &path)
{
    // The window is filled before it is shown, and goes unseen when the file is no test.
    auto window = std::make_unique<TQuestionResultForm>();
    if (!window->document().OpenTest(path))
        return nullptr;
    return placeInFrame(frame, std::move(window));
}

TQuestionResultForm *openCopyWindow(
    QMdiArea *frame, const QString &copyPath, const QString &fileName, const std::optional<platform::FileStamp> &stamp)
{
    auto window = std::make_unique<TQuestionResultForm>();
    if (!window->document().OpenCopy(copyPath, fileName, stamp))
        return nullptr;
    return placeInFrame(frame, std::move(window));
}

TQuestionResultForm *openCopyWindow(QMdiArea *frame, quiz::TestContents &&contents, const QString &fileName,
    const std::optional<platform::FileStamp> &stamp)
{
    auto window = std::make_unique<TQuestionResultForm>();
    window->document().OpenCopy(std::move(contents), fileName, stamp);
    return placeInFrame(frame, std::move(window));
}

void TQuestionResultForm::FormClose(QObject *, QCloseEvent *Action)
{
    if (!askBeforeClosing(this)) {
        Action->ignore();
        return;
    }
    // Saved or deliberately discarded: its recovery copy goes now, not when the window is
    // finally deleted.
    if (Recovery)
        Recovery->documentGone(m_document);
    // The child window goes on closing (placeInFrame made it so), and the document with it.
    CurrentQuestionWindow = nullptr;
}

void TQuestionResultForm::BitBtn4Click(QObject *)
{
    if (QMdiSubWindow *frameWindow = subWindow())
        frameWindow->close();
    else
        close();
}

QModelIndex TQuestionResultForm::selectedEntry() const
{
    const QModelIndexList selected = ui->QuestionTreeView->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.constFirst();
}

void TQuestionResultForm::QuestionTreeViewChange(QObject *, const QModelIndex &Node)
{
    ui->ResultView->setRowCount(0);
    if (!Node.isValid())
        return;
    const QList<AnswerRow> rows = m_document.answerRows(Node.row());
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
    fillDialog(*EditQuestionForm, QString(), {});
    if (EditQuestionForm->exec() != QDialog::Accepted)
        return;
    m_document.AddQuestion(EditQuestionForm->questionText(), dialogAnswers(*EditQuestionForm));
}

void TQuestionResultForm::BitBtn2Click(QObject *)
{
    const QModelIndex entry = selectedEntry();
    if (!entry.isValid() || EditQuestionForm == nullptr)
        return;
    const int position = entry.row();
    const QList<AnswerItem> answers = m_document.answerItems(position);
    fillDialog(*EditQuestionForm, m_document.questions().at(position).QuestionText.text(), answers);
    if (EditQuestionForm->exec() != QDialog::Accepted)
        return;
    m_document.ReplaceQuestion(position, EditQuestionForm->questionText(), dialogAnswers(*EditQuestionForm));
    showSelectedAnswers();
}

void TQuestionResultForm::BitBtn3Click(QObject *)
{
    const QModelIndex entry = selectedEntry();
    if (!entry.isValid())
        return;
    const int position = entry.row();
    const QString text =
        QStringLiteral("Вы действительно хотите удалить: \" ") + entry.data().toString() + QStringLiteral(" \" ?");
    if (platform::Prompts::message(this, platform::attentionCaption(), text, QMessageBox::Information,
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    m_document.DeleteQuestion(position);
}

void TQuestionResultForm::appendToCaption(const QString &text)
{
    setWindowTitle(windowTitle() + platform::literalWindowTitle(text));
}

void TQuestionResultForm::entriesAboutToBeAppended(int count)
{
    m_entries.beginAppend(count);
}

void TQuestionResultForm::entriesAppended()
{
    m_entries.endAppend();
}

void TQuestionResultForm::entryChanged(int position)
{
    m_entries.changed(position);
}

void TQuestionResultForm::entryAboutToBeRemoved(int position)
{
    m_removingEntry = true;
    m_entries.beginRemove(position);
}

void TQuestionResultForm::entryRemoved()
{
    m_entries.endRemove();
    m_removingEntry = false;
}

void TQuestionResultForm::showSelectedAnswers()
{
    QuestionTreeViewChange(ui->QuestionTreeView, selectedEntry());
}

std::optional<QString> TQuestionResultForm::askSaveFileName(const QString &ownFile)
{
    return TestEditorForm ? TestEditorForm->runSaveDialog(ownFile) : std::nullopt;
}

void TQuestionResultForm::runSaveCommand()
{
    if (TestEditorForm)
        TestEditorForm->runSaveCommand();
}

bool TQuestionResultForm::askReplaceChangedFile(const QString &path)
{
    return editor::askReplaceChangedFile(this, path);
}

} // namespace editor
