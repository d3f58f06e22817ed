#pragma once

// What the journal's tests share: a journal of either kind made afresh for each case (a SQLite
// file, or a database of a real PostgreSQL server the test program started), and runs to
// record.

#include "support/Files.h"
#include "support/PostgresServer.h"

#include "journal/Address.h"
#include "journal/Record.h"
#include "journal/Store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

namespace journal_test {

inline const QString Sqlite = QStringLiteral("sqlite");
inline const QString Postgres = QStringLiteral("postgres");

// One table of cases for both backends: each row of a data function given for each.
template <typename AddRow>
void forBothBackends(AddRow addRow)
{
    for (const QString &backend : {Sqlite, Postgres})
        addRow(backend);
}

// The journals of one test program.
class Journals
{
public:
    // Starts the server (once); a server that does not start fails the test program's start.
    bool start()
    {
        if (!m_dir.isValid())
            return false;
        if (!m_server.isRunning() && !m_server.start()) {
            qWarning("PostgreSQL: %s", qPrintable(m_server.error()));
            return false;
        }
        return true;
    }
    PostgresServer &server() { return m_server; }
    const QTemporaryDir &dir() const { return m_dir; }

    // A new journal's address: a file not yet there, or a new empty database (the server's
    // superuser, as a teacher who made it would be).
    QString newAddress(const QString &backend)
    {
        if (backend == Sqlite)
            return QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("journal%1.sqlite").arg(++m_files));
        const QString database = m_server.newDatabase();
        return database.isEmpty() ? QString() : m_server.uri(PostgresServer::Superuser, database);
    }
    // A new journal with its tables, open.
    std::unique_ptr<journal::Store> newJournal(const QString &backend)
    {
        return journal::Store::open(journal::Address::parseOrThrow(newAddress(backend)), journal::Store::Mode::Create);
    }

private:
    QTemporaryDir m_dir;
    PostgresServer m_server;
    int m_files = 0;
};

// A test of n questions, each with the answers "да" (right) and "нет".
inline journal::TestInfo sampleTest(int questions, const QString &title = QStringLiteral("Природа"))
{
    journal::TestInfo test;
    test.title = title;
    test.fileName = title + QStringLiteral(".tst");
    for (int i = 0; i < questions; ++i)
        test.questions.append(
            {QStringLiteral("Вопрос %1").arg(i + 1), {QStringLiteral("да"), QStringLiteral("нет")}, {1, 0}});
    test.sha256 = QString::fromLatin1(
        QCryptographicHash::hash((title + QString::number(questions)).toUtf8(), QCryptographicHash::Sha256).toHex());
    return test;
}

// A finished run of that test: the first `asked` questions asked in order, the first `errors`
// of them answered wrong.
inline journal::RunRecord sampleRun(const journal::TestInfo &test, const QString &pupil, const QString &className,
    int asked = 3, int errors = 1,
    const QDateTime &started = QDateTime(QDate(2027, 1, 4), QTime(10, 0), QTimeZone(3 * 3600)))
{
    journal::RunRecord run;
    run.runId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    run.pupil = pupil;
    run.className = className;
    run.computer = QStringLiteral("класс-3");
    run.osAccount = QStringLiteral("ученик");
    run.test = test;
    run.wantedCount = asked;
    run.askedCount = asked;
    run.errorCount = errors;
    run.started = started;
    run.finished = started.addSecs(5 * 60);
    for (int i = 0; i < asked; ++i)
        run.asked.append({i, {i >= errors, i < errors}, i >= errors});
    return run;
}

} // namespace journal_test
