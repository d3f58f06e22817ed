#include "JournalUnit.h"

#include "ui_JournalUnit.h"

#include "ExportShown.h"
#include "JournalSession.h"
#include "MarksUnit.h"
#include "OpenJournal.h"
#include "QuestionReport.h"
#include "QuestionsUnit.h"
#include "RunDetails.h"
#include "RunTableModel.h"
#include "RunUnit.h"

#include "journal/Errors.h"
#include "journal/Export.h"
#include "journal/Store.h"

#include "platform/gui/Bind.h"
#include "platform/gui/Prompts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QSqlQuery>

namespace viewer {

namespace {

const QString Caption = QStringLiteral("Журнал результатов");
const QString AllClasses = QStringLiteral("Все классы");
const QString AllTests = QStringLiteral("Все тесты");

void showError(QWidget *parent, const QString &text)
{
    platform::Prompts::message(parent, Caption, text, QMessageBox::Critical, QMessageBox::Ok);
}

} // namespace

TJournalForm::TJournalForm(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TJournalForm>())
    , m_model(new RunTableModel(this))
    , m_session(new JournalSession(this))
{
    ui->setupUi(this);
    m_journalLabel = new QLabel(this);
    m_journalLabel->setObjectName(QStringLiteral("JournalStatus"));
    ui->StatusBar->addWidget(m_journalLabel, 1);
    m_testingLabel = new QLabel(this);
    m_testingLabel->setObjectName(QStringLiteral("TestingStatus"));
    ui->StatusBar->addPermanentWidget(m_testingLabel);
    // The drop-down's own line is what a screen reader lands on: it gets the label's name.
    ui->AddressBox->lineEdit()->setAccessibleName(QStringLiteral("Журнал"));
    ui->RunsView->setModel(m_model);
    ui->RunsView->horizontalHeader()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
    ui->RunsView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QDate today = QDate::currentDate();
    ui->SinceEdit->setDate(today);
    ui->UntilEdit->setDate(today);
    m_typing.setSingleShot(true);
    m_typing.setInterval(300);
    fillRecent();
    showStatus();

    platform::bindHandler(ui->OpenButton, &QPushButton::clicked, this, &TJournalForm::OpenButtonClick);
    platform::bindHandler(ui->AddressBox->lineEdit(), &QLineEdit::returnPressed, this, &TJournalForm::OpenButtonClick);
    platform::bindHandler(ui->AddressBox, &QComboBox::activated, this, &TJournalForm::OpenButtonClick);
    platform::bindHandler(ui->FileButton, &QPushButton::clicked, this, &TJournalForm::FileButtonClick);
    platform::bindHandler(ui->ExportButton, &QPushButton::clicked, this, &TJournalForm::ExportButtonClick);
    platform::bindHandler(ui->ClassBox, &QComboBox::currentIndexChanged, this, &TJournalForm::FilterChange);
    platform::bindHandler(ui->TestBox, &QComboBox::currentIndexChanged, this, &TJournalForm::FilterChange);
    platform::bindHandler(ui->DatesCheck, &QCheckBox::toggled, this, &TJournalForm::DatesCheckClick);
    platform::bindHandler(ui->SinceEdit, &QDateEdit::dateChanged, this, &TJournalForm::FilterChange);
    platform::bindHandler(ui->UntilEdit, &QDateEdit::dateChanged, this, &TJournalForm::FilterChange);
    platform::bindHandler(ui->PupilEdit, &QLineEdit::textChanged, this, &TJournalForm::PupilEditChange);
    platform::bindHandler(&m_typing, &QTimer::timeout, this, &TJournalForm::FilterChange);
    platform::bindHandler(ui->QuestionsButton, &QPushButton::clicked, this, &TJournalForm::QuestionsButtonClick);
    platform::bindHandler(ui->MarksButton, &QPushButton::clicked, this, &TJournalForm::MarksButtonClick);
    platform::bindHandler(ui->RunsView, &QTableView::activated, this, &TJournalForm::RunsViewActivate);
    connect(m_model, &RunTableModel::readFailed, this, &TJournalForm::readFailed, Qt::QueuedConnection);
    connect(m_session, &JournalSession::changed, this, &TJournalForm::journalChanged);
    connect(m_session, &JournalSession::testingChanged, this, &TJournalForm::showStatus);
    connect(m_session, &JournalSession::lost, this, &TJournalForm::journalLost);
    connect(m_session, &JournalSession::reconnected, this, &TJournalForm::journalBack);
    platform::bindEvent(this, QEvent::DragEnter, [](QEvent *event) {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (drag->mimeData()->hasUrls() && drag->mimeData()->urls().size() == 1 &&
            drag->mimeData()->urls().first().isLocalFile())
            drag->acceptProposedAction();
    });
    platform::bindEvent(this, QEvent::Drop, [this](QEvent *event) { dropJournal(event); });
}

TJournalForm::~TJournalForm()
{
    // The model reads through the store: it lets go of it first.
    m_model->setStore(nullptr);
}

bool TJournalForm::openJournal(const QString &text)
{
    QString reason;
    const std::optional<journal::Address> address = journalAddress(text, &reason);
    if (!address) {
        showError(this, reason);
        return false;
    }
    try {
        // A journal that does not open leaves the one open before as it was.
        m_session->open(*address);
    } catch (const journal::JournalError &error) {
        showError(this, error.message());
        return false;
    }
    m_model->setStore(nullptr);
    try {
        fillChoices();
        m_model->setFilter(filterOfControls());
        m_model->setStore(m_session->store());
    } catch (const journal::JournalError &error) {
        m_model->setStore(nullptr);
        m_session->close();
        showStatus();
        showError(this, error.message());
        return false;
    }
    m_filling = true;
    ui->AddressBox->setEditText(m_session->address().text);
    m_filling = false;
    rememberJournal(m_session->address().text);
    fillRecent();
    showStatus();
    return true;
}

journal::Store *TJournalForm::store() const
{
    return m_session->store();
}

QString TJournalForm::journalStatus() const
{
    return m_journalLabel->text();
}

QString TJournalForm::testingStatus() const
{
    return m_testingLabel->text();
}

void TJournalForm::showStatus()
{
    if (!m_session->store()) {
        m_journalLabel->setText(QStringLiteral("Журнал не открыт"));
        m_testingLabel->clear();
        return;
    }
    const QString address = m_session->address().text;
    if (m_session->isLost()) {
        m_journalLabel->setText(QStringLiteral("Журнал %1 не отвечает: таблица — как было, "
                                               "связь восстановится сама")
                                    .arg(address));
    } else {
        m_journalLabel->setText(QStringLiteral("Журнал: %1. Прохождений: %2").arg(address).arg(m_model->rowCount()));
    }
    const int testing = m_session->testingNow();
    m_testingLabel->setText(testing >= 0 ? QStringLiteral("Сейчас тестируются: %1").arg(testing) : QString());
}

void TJournalForm::journalChanged()
{
    try {
        m_model->refresh();
    } catch (const journal::JournalError &error) {
        m_session->markLost(error.message());
        return;
    }
    showStatus();
}

void TJournalForm::journalLost(const QString &message)
{
    ui->StatusBar->showMessage(message);
    showStatus();
}

void TJournalForm::journalBack()
{
    ui->StatusBar->clearMessage();
    try {
        m_model->setStore(m_session->store());
        fillChoices();
    } catch (const journal::JournalError &error) {
        m_session->markLost(error.message());
        return;
    }
    showStatus();
}

void TJournalForm::fillRecent()
{
    const QString typed = ui->AddressBox->currentText();
    m_filling = true;
    ui->AddressBox->clear();
    ui->AddressBox->addItems(recentJournals());
    ui->AddressBox->setEditText(typed);
    m_filling = false;
}

void TJournalForm::fillChoices()
{
    const QString className = ui->ClassBox->currentIndex() > 0 ? ui->ClassBox->currentText() : QString();
    const QString test = ui->TestBox->currentIndex() > 0 ? ui->TestBox->currentText() : QString();
    QStringList tests;
    {
        QSqlQuery query(m_session->store()->database());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT DISTINCT title FROM tests ORDER BY title")))
            throw journal::JournalError(
                QStringLiteral("Журнал «%1» не ответил: не прочитать список тестов.").arg(m_session->address().text));
        while (query.next())
            tests << query.value(0).toString();
    }
    const QStringList classes = m_session->store()->knownClasses();
    m_filling = true;
    ui->ClassBox->clear();
    ui->ClassBox->addItem(AllClasses);
    ui->ClassBox->addItems(classes);
    ui->ClassBox->setCurrentIndex(qMax(0, ui->ClassBox->findText(className)));
    ui->TestBox->clear();
    ui->TestBox->addItem(AllTests);
    ui->TestBox->addItems(tests);
    ui->TestBox->setCurrentIndex(qMax(0, ui->TestBox->findText(test)));
    m_filling = false;
}

RunListFilter TJournalForm::filterOfControls() const
{
    RunListFilter filter;
    filter.className = ui->ClassBox->currentIndex() > 0 ? ui->ClassBox->currentText() : QString();
    filter.testTitle = ui->TestBox->currentIndex() > 0 ? ui->TestBox->currentText() : QString();
    if (ui->DatesCheck->isChecked()) {
        filter.since = ui->SinceEdit->date();
        filter.until = ui->UntilEdit->date();
    }
    filter.pupilPart = ui->PupilEdit->text();
    return filter;
}

void TJournalForm::applyFilterNow()
{
    m_typing.stop();
    const RunListFilter filter = filterOfControls();
    if (filter == m_model->filter())
        return;
    try {
        m_model->setFilter(filter);
    } catch (const journal::JournalError &error) {
        readFailed(error.message());
        return;
    }
    showStatus();
}

void TJournalForm::OpenButtonClick(QObject *)
{
    if (m_filling)
        return;
    openJournal(ui->AddressBox->currentText());
}

void TJournalForm::FileButtonClick(QObject *)
{
    static platform::FileDialog dialog(
        platform::FileDialog::Mode::Open, QStringLiteral("Журнал результатов (*.sqlite *.sqlite3 *.db)"));
    if (const std::optional<QString> path = dialog.exec(this))
        openJournal(*path);
}

void TJournalForm::ExportButtonClick(QObject *)
{
    if (!m_session->store()) {
        showError(this, QStringLiteral("Сначала откройте журнал."));
        return;
    }
    const bool xlsx = journal::XlsxWriter::available();
    static platform::FileDialog dialog(platform::FileDialog::Mode::Save,
        xlsx ? QStringLiteral("Таблица (*.xlsx *.csv)") : QStringLiteral("Таблица CSV (*.csv)"),
        xlsx ? QStringLiteral("xlsx") : QStringLiteral("csv"));
    const std::optional<QString> path = dialog.exec(this);
    if (!path)
        return;
    qint64 written = 0;
    try {
        written = exportShown(*m_model, *path, exportFormatOf(*path));
    } catch (const platform::Error &error) {
        showError(this, error.message());
        return;
    }
    ui->StatusBar->showMessage(QStringLiteral("Прохождений записано: %1, в файл %2").arg(written).arg(*path));
}

void TJournalForm::FilterChange(QObject *)
{
    if (!m_filling)
        applyFilterNow();
}

void TJournalForm::DatesCheckClick(QObject *)
{
    ui->SinceEdit->setEnabled(ui->DatesCheck->isChecked());
    ui->UntilEdit->setEnabled(ui->DatesCheck->isChecked());
    applyFilterNow();
}

void TJournalForm::PupilEditChange(QObject *)
{
    m_typing.start();
}

QString TJournalForm::chosenTest()
{
    if (!m_session->store()) {
        showError(this, QStringLiteral("Сначала откройте журнал."));
        return {};
    }
    QString test = ui->TestBox->currentIndex() > 0 ? ui->TestBox->currentText() : QString();
    if (test.isEmpty() && ui->RunsView->currentIndex().isValid())
        test = m_model->testTitle(ui->RunsView->currentIndex().row());
    if (test.isEmpty()) {
        platform::Prompts::message(this, Caption,
            QStringLiteral("Выберите тест в списке «Тест» или его прохождение в таблице."), QMessageBox::Information,
            QMessageBox::Ok);
    }
    return test;
}

void TJournalForm::QuestionsButtonClick(QObject *)
{
    const QString test = chosenTest();
    if (test.isEmpty())
        return;
    const std::optional<QuestionReport> report = questionReport(*m_session->store(), m_model->filter(), test);
    if (!report) {
        platform::Prompts::message(this, Caption,
            QStringLiteral("У теста «%1» нет прохождений среди выбранных.").arg(test), QMessageBox::Information,
            QMessageBox::Ok);
        return;
    }
    TQuestionsForm form(*report, this);
    form.exec();
}

void TJournalForm::MarksButtonClick(QObject *)
{
    const QString test = chosenTest();
    if (test.isEmpty())
        return;
    journal::Store *store = m_session->store();
    TMarksForm form(test, store->markThresholds(test), this);
    if (form.exec() != QDialog::Accepted)
        return;
    m_session->store()->setMarkThresholds(test, form.thresholds());
    m_model->refresh();
}

void TJournalForm::RunsViewActivate(QObject *)
{
    const QModelIndex current = ui->RunsView->currentIndex();
    if (!m_session->store() || !current.isValid())
        return;
    const QString runId = m_model->runId(current.row());
    if (runId.isEmpty())
        return;
    const RunDetails details = readRunDetails(*m_session->store(), runId);
    TRunForm form(details, this);
    form.exec();
}

void TJournalForm::readFailed(const QString &message)
{
    m_session->markLost(message);
}

void TJournalForm::dropJournal(QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    const QList<QUrl> urls = drop->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    drop->acceptProposedAction();
    openJournal(urls.first().toLocalFile());
}

} // namespace viewer
