#include "JournalUnit.h"

#include "PupilUnit.h"
#include "TestUnit.h"

#include "journal/Setting.h"
#include "platform/core/Caption.h"
#include "platform/gui/Prompts.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace runner {

namespace {

journal::TestInfo testInfo(const QString &fileName, const QString &title, const QList<quiz::QuestionRecord> &questions)
{
    journal::TestInfo test;
    test.title = title;
    test.fileName = QFileInfo(fileName).fileName();
    for (const quiz::QuestionRecord &record : questions) {
        journal::TestQuestion question;
        question.text = record.QuestionText.text();
        for (int i = 0; i < record.answersInUse(); ++i) {
            question.answers.append(record.Answers[std::size_t(i)].text());
            question.rightFlags.append(record.RightFlags[std::size_t(i)]);
        }
        test.questions.append(question);
    }
    test.sha256 = journal::fileSha256(fileName);
    if (test.sha256.isEmpty()) {
        // The file went between reading and hashing: the test is named by what was read.
        QJsonArray texts;
        for (const journal::TestQuestion &question : test.questions)
            texts.append(question.text + question.answers.join(QChar(0)));
        test.sha256 = QString::fromLatin1(
            QCryptographicHash::hash(QJsonDocument(texts).toJson(), QCryptographicHash::Sha256).toHex());
    }
    return test;
}

} // namespace

JournalRecorder::JournalRecorder(
    QWidget *window, const journal::Address &address, const journal::Recorder::Options &options)
    : m_window(window)
    , m_recorder(std::make_unique<journal::Recorder>(address, options))
{
}

JournalRecorder::~JournalRecorder() = default;

bool JournalRecorder::askPupil()
{
    TPupilForm dialog(m_window);
    // The classes as last read: a server that does not answer never holds the dialog.
    dialog.setClasses(m_recorder->knownClasses(), m_class);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_pupil = dialog.pupilName();
    m_class = dialog.className();
    return true;
}

void JournalRecorder::runStarted(
    const QString &fileName, const QString &title, const QList<quiz::QuestionRecord> &questions)
{
    journal::RunRecord run;
    run.runId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    run.pupil = m_pupil;
    run.className = m_class;
    run.computer = journal::computerName();
    run.osAccount = journal::accountName();
    run.test = testInfo(fileName, title, questions);
    run.started = QDateTime::currentDateTime();
    run.started = run.started.toOffsetFromUtc(run.started.offsetFromUtc());
    m_run = run;
    m_recorder->noteStart({run.runId, run.pupil, run.className, run.computer, run.test.title, run.test.fileName,
        run.test.sha256, run.started});
}

void JournalRecorder::questionAnswered(int fileIndex, const QList<bool> &ticks, bool right)
{
    if (m_run)
        m_run->asked.append({fileIndex, ticks, right});
}

void JournalRecorder::runFinished(int wantedCount, int askedCount, int errorCount)
{
    m_outcome.reset();
    if (!m_run)
        return;
    m_run->state = journal::RunState::Finished;
    m_run->wantedCount = wantedCount;
    m_run->askedCount = askedCount;
    m_run->errorCount = errorCount;
    m_run->finished = QDateTime::currentDateTime();
    m_run->finished = m_run->finished.toOffsetFromUtc(m_run->finished.offsetFromUtc());
    m_outcome = m_recorder->record(*m_run);
    m_run.reset();
}

void JournalRecorder::resultShown()
{
    if (!m_outcome || m_outcome->kept == journal::Recorder::Kept::Journal)
        return;
    const bool kept = m_outcome->kept == journal::Recorder::Kept::Outbox;
    const QString text = kept ? keptLocallyText(m_outcome->reason) : notKeptText(m_outcome->reason);
    m_outcome.reset();
    platform::Prompts::message(m_window, platform::attentionCaption(), text,
        kept ? QMessageBox::Information : QMessageBox::Warning, QMessageBox::Ok);
}

void JournalRecorder::runAbandoned(int wantedCount, int errorCount, bool closing)
{
    if (!m_run)
        return;
    m_run->state = journal::RunState::Interrupted;
    m_run->wantedCount = wantedCount;
    // What was asked so far: the questions answered (the one on screen has no ticks yet).
    m_run->askedCount = int(m_run->asked.size());
    m_run->errorCount = errorCount;
    m_run->finished = QDateTime::currentDateTime();
    m_run->finished = m_run->finished.toOffsetFromUtc(m_run->finished.offsetFromUtc());
    m_recorder->record(*m_run, closing ? journal::Recorder::Wait::Block : journal::Recorder::Wait::Events);
    m_run.reset();
}

QString JournalRecorder::keptLocallyText(const QString &reason)
{
    return QStringLiteral("Журнал результатов сейчас не принял результат, он сохранён на этом компьютере "
                          "и будет передан в журнал позже.\n\n") +
           reason;
}

QString JournalRecorder::notKeptText(const QString &reason)
{
    return QStringLiteral("Результат не сохранён ни в журнале, ни на этом компьютере. Запишите его.\n\n") + reason;
}

std::optional<QString> journalAddress(const QString &commandLine)
{
    if (!commandLine.trimmed().isEmpty())
        return commandLine.trimmed();
    if (const std::optional<journal::AddressSetting> setting = journal::configuredAddress())
        return setting->address;
    return std::nullopt;
}

void connectJournal(TTestForm *form, const QString &commandLine, const journal::Recorder::Options &options)
{
    const std::optional<QString> text = journalAddress(commandLine);
    if (!text)
        return;
    QString error;
    const std::optional<journal::Address> address = journal::Address::parse(*text, &error);
    if (!address) {
        platform::Prompts::message(form, platform::attentionCaption(),
            QStringLiteral("Журнал результатов не подключён: ") + error, QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    form->setJournal(std::make_unique<JournalRecorder>(form, *address, options));
}

} // namespace runner
