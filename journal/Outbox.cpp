/*
 * Keeps undelivered runs as JSON rows in a local SQLite file until they are removed by run id. The
 * connection is made on first use: keep, pending and remove open the file themselves, while count
 * does so only when the file exists. A run goes in through toJson and comes back through
 * runFromJson. Errors from opening the file or running a statement end in one helper that throws.
 */
#include "Outbox.h"

#include "Errors.h"

#include "platform/core/FileSystem.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace journal {

namespace {

QAtomicInteger<quint64> outboxCount;

[[noreturn]] void fail(const QString &path, const QSqlError &error)
{
    // SQLite's extended result codes hold the primary code in their low byte, so 2067 is reduced
    // to 19 here and the comparison below needs primary codes only.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    QString reason = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText();
    if (code == 13) // SQLITE_FULL
        reason = QStringLiteral("на диске нет места");
    throw JournalError(QStringLiteral("Результат не сохранён и на этом компьютере (%1): %2.").arg(path, reason));
}

} // namespace

Outbox::Outbox(const QString &path) : m_path(path)
{
}

Outbox::~Outbox()
{
    if (m_connection.isEmpty())
        return;
    {
        // The handle lives in an inner block so that it is gone before removeDatabase; Qt warns
        // that a connection is still in use while a copy of it is alive.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QString Outbox::defaultPath()
{
    return platform::userDataFolder() + QStringLiteral("/quiz-tools/journal-outbox.sqlite");
}

bool Outbox::exists() const
{
    return QFileInfo::exists(m_path);
}

void Outbox::openFile()
{
    if (!m_connection.isEmpty() && QSqlDatabase::database(m_connection, false).isOpen())
        return;
    if (m_connection.isEmpty()) {
        // Qt's connection names are shared by the whole process, so the counter gives each outbox
        // its own, even for two on the same file. The name stays after a failed open, and the next
        // call tries that connection again.
        m_connection = QStringLiteral("quiz-outbox-%1").arg(++outboxCount);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.open())
        fail(m_path, db.lastError());
    QSqlQuery query(db);
    for (const QString &sql : {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL"),
             QStringLiteral("CREATE TABLE IF NOT EXISTS outbox (run_id TEXT PRIMARY KEY, address TEXT NOT NULL,"
                            " record TEXT NOT NULL, kept_at TEXT NOT NULL)")}) {
        if (!query.exec(sql)) {
            const QSqlError error = query.lastError();
            // Closing makes the isOpen check above fail next time, so the whole setup runs again
            // instead of a half-prepared connection being used.
            db.close();
            fail(m_path, error);
        }
    }
}

void Outbox::keep(const RunRecord &run, const QString &address)
{
    openFile();
    QSqlQuery insert(QSqlDatabase::database(m_connection, false));
    insert.prepare(QStringLiteral(
        "INSERT INTO outbox (run_id, address, record, kept_at) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING"));
    insert.addBindValue(run.runId);
    insert.addBindValue(address);
    insert.addBindValue(QString::fromUtf8(QJsonDocument(toJson(run)).toJson(QJsonDocument::Compact)));
    insert.addBindValue(utcText(QDateTime::currentDateTimeUtc()));
    if (!insert.exec())
        fail(m_path, insert.lastError());
}

QList<Outbox::Item> Outbox::pending(const QString &address, int limit)
{
    openFile();
    QSqlQuery select(QSqlDatabase::database(m_connection, false));
    select.setForwardOnly(true);
    select.prepare(
        QStringLiteral("SELECT run_id, record FROM outbox WHERE address = ? ORDER BY kept_at, run_id LIMIT ?"));
    select.addBindValue(address);
    select.addBindValue(limit);
    if (!select.exec())
        fail(m_path, select.lastError());
    QList<Item> items;
    while (select.next()) {
        Item item;
        item.runId = select.value(0).toString();
        const QJsonDocument document = QJsonDocument::fromJson(select.value(1).toString().toUtf8());
        if (document.isObject())
            item.run = runFromJson(document.object());
        // A damaged row is still listed, with its id and no run, and counts towards limit.
        items.append(item);
    }
    return items;
}

void Outbox::remove(const QString &runId)
{
    openFile();
    QSqlQuery remove(QSqlDatabase::database(m_connection, false));
    remove.prepare(QStringLiteral("DELETE FROM outbox WHERE run_id = ?"));
    remove.addBindValue(runId);
    if (!remove.exec())
        fail(m_path, remove.lastError());
}

int Outbox::count()
{
    // Opening would create the file, so a missing one is answered first.
    if (!exists())
        return 0;
    openFile();
    QSqlQuery select(QSqlDatabase::database(m_connection, false));
    if (!select.exec(QStringLiteral("SELECT COUNT(*) FROM outbox")) || !select.next())
        fail(m_path, select.lastError());
    return select.value(0).toInt();
}

} // namespace journal
