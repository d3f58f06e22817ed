#include "TestUnit.h"

#include "HelpUnit.h"
#ifdef QUIZ_JOURNAL
#include "JournalUnit.h"
#endif
#include "Startup.h"
#include "ui_TestUnit.h"

#include "common/TestFile.h"
#include "platform/core/Caption.h"
#include "platform/gui/Bind.h"
#include "platform/gui/FormDescription.h"
#include "platform/gui/Hints.h"

#include <QApplication>
#include <QListWidgetItem>
#include <QShowEvent>

namespace runner {

TTestForm::TTestForm(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TTestForm>())
    , OpenDialog1(platform::FileDialog::Mode::Open, quiz::testFileFilter())
    , ApplicationEvents1(new platform::ApplicationEvents(this))
    , Run(*this)
{
    ui->setupUi(this);
    platform::applyFormDescription(this);
    // The status bar keeps the system's status-bar font, not the window's.
    QFont statusFont = QApplication::font(ui->StatusBar1);
    statusFont.setResolveMask(QFont::AllPropertiesResolved);
    ui->StatusBar1->setFont(statusFont);

    // The window shows once, when the event loop starts; a spontaneous show (restored from
    // the task bar) is the window system's and must not make a new pool under a running test.
    platform::bindEvent(this, QEvent::Show, [this](QEvent *event) {
        if (!event->spontaneous())
            FormShow(this);
    });
    platform::bindHandler(ui->OpenButton, &QPushButton::clicked, this, &TTestForm::OpenButtonClick);
    platform::bindHandler(ui->RunButton, &QPushButton::clicked, this, &TTestForm::RunButtonClick);
    platform::bindHandler(ui->ExitButton, &QPushButton::clicked, this, &TTestForm::ExitButtonClick);
    platform::bindHandler(ui->NextButton, &QPushButton::clicked, this, &TTestForm::NextButtonClick);
    platform::bindHandler(
        ApplicationEvents1, &platform::ApplicationEvents::hint, this, &TTestForm::ApplicationEvents1Hint);
    platform::bindHandler(ui->BitBtn1, &QPushButton::clicked, this, &TTestForm::BitBtn1Click);
}

TTestForm::~TTestForm()
{
    // Called here, while the window and its run are whole; QObject::destroyed comes too late.
    platform::runHandler([this] { FormDestroy(this); });
}

#ifdef QUIZ_JOURNAL
void TTestForm::setJournal(std::unique_ptr<JournalRecorder> journal)
{
    m_journal = std::move(journal);
    Run.setRecorder(m_journal.get());
}
#endif

void TTestForm::chooseFile(const QString &fileName)
{
    Run.chooseFile(fileName);
    platform::FileDialog::remember(fileName);
}

void TTestForm::FormShow(QObject *)
{
    Run.createPool();
}

void TTestForm::FormDestroy(QObject *)
{
    Run.releasePool();
}

void TTestForm::OpenButtonClick(QObject *)
{
    if (const std::optional<QString> fileName = OpenDialog1.exec(this))
        Run.chooseFile(*fileName);
}

void TTestForm::RunButtonClick(QObject *)
{
#ifdef QUIZ_JOURNAL
    if (m_journal && !m_journal->askPupil())
        return;
#endif
    Run.start();
}

void TTestForm::ExitButtonClick(QObject *)
{
    close();
}

void TTestForm::NextButtonClick(QObject *)
{
    Run.next();
}

void TTestForm::ApplicationEvents1Hint(QObject *)
{
    ui->StatusBar1->showMessage(platform::currentHint());
}

void TTestForm::BitBtn1Click(QObject *)
{
    if (HelpForm)
        HelpForm->showOver(this);
}

void TTestForm::setCaption(const QString &caption)
{
    setWindowTitle(platform::literalWindowTitle(caption));
}

void TTestForm::setTotalText(const QString &text)
{
    ui->Edit1->setText(text);
}

QString TTestForm::countText() const
{
    return ui->CountEdit->text();
}

void TTestForm::setCountText(const QString &text)
{
    ui->CountEdit->setText(text);
}

void TTestForm::setQuestionText(const QString &text)
{
    ui->QuestionLabel->setText(text);
}

void TTestForm::setAnswers(const QStringList &answers)
{
    QListWidget *list = ui->QuestionCheckList;
    list->clear();
    for (const QString &answer : answers) {
        auto *item = new QListWidgetItem(answer, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QList<bool> TTestForm::answerTicks() const
{
    QList<bool> ticks;
    const QListWidget *list = ui->QuestionCheckList;
    for (int i = 0; i < list->count(); ++i)
        ticks.append(list->item(i)->checkState() == Qt::Checked);
    return ticks;
}

void TTestForm::setRunEnabled(bool enabled)
{
    ui->RunButton->setEnabled(enabled);
}

void TTestForm::setNextEnabled(bool enabled)
{
    ui->NextButton->setEnabled(enabled);
}

void TTestForm::showResult(const QString &caption, const QString &text)
{
    platform::Prompts::message(this, caption, text, QMessageBox::NoIcon, QMessageBox::Ok);
}

} // namespace runner
