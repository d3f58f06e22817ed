#include "JournalSession.h"

#include "journal/Errors.h"
#include "journal/Record.h"
#include "journal/Schema.h"
#include "journal/Store.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace viewer {

namespace {

[[noreturn]] void failed(const journal::Store &store, const QSqlQuery &query)
{
    throw journal::JournalError(
        QStringLiteral("Журнал «%1» не отвечает: %2.").arg(store.address().text, query.lastError().text().trimmed()));
}

} // namespace

JournalSession::JournalSession(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(PollMs);
    connect(&m_timer, &QTimer::timeout, this, &JournalSession::poll);
}

JournalSession::~JournalSession() = default;

void JournalSession::open(const journal::Address &address)
{
    std::unique_ptr<journal::Store> store = journal::Store::open(address, journal::Store::Mode::Use);
    m_store = std::move(store);
    m_address = address;
    m_lost = false;
    m_dataVersion = -1;
    m_testing = -1;
    subscribe();
    dataVersionChanged();
    m_testing = countTesting(*m_store);
    m_timer.start();
}

void JournalSession::close()
{
    m_timer.stop();
    m_store.reset();
    m_lost = false;
    m_testing = -1;
}

void JournalSession::subscribe()
{
    if (m_address.isSqlite())
        return;
    QSqlDriver *driver = m_store->database().driver();
    // Without the notices the poll still finds the new runs, a little later.
    if (driver->subscribeToNotification(journal::schema::NotifyChannel))
        connect(driver, &QSqlDriver::notification, this, &JournalSession::notified);
}

void JournalSession::notified()
{
    emit changed();
}

bool JournalSession::dataVersionChanged()
{
    if (!m_address.isSqlite())
        return false;
    // SQLite's data version changes when another connection commits to the file.
    QSqlQuery query(m_store->database());
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        failed(*m_store, query);
    const qint64 version = query.value(0).toLongLong();
    const bool changedNow = m_dataVersion >= 0 && version != m_dataVersion;
    m_dataVersion = version;
    return changedNow;
}

int JournalSession::countTesting(journal::Store &store)
{
    QSqlQuery query(store.database());
    query.setForwardOnly(true);
    const QDateTime since = QDateTime::currentDateTimeUtc().addSecs(-qint64(TestingHours) * 3600);
    if (!query.prepare(QStringLiteral("SELECT COUNT(*) FROM run_starts s WHERE s.started_at >= ?"
                                      " AND NOT EXISTS (SELECT 1 FROM runs r WHERE r.run_id = s.run_id)")))
        failed(store, query);
    query.bindValue(0, journal::utcText(since));
    if (!query.exec() || !query.next())
        failed(store, query);
    return query.value(0).toInt();
}

void JournalSession::markLost(const QString &message)
{
    if (m_lost)
        return;
    m_lost = true;
    emit lost(message);
}

void JournalSession::poll()
{
    if (!m_store)
        return;
    if (m_lost) {
        // A new connection: the old one's socket is gone with the server.
        try {
            std::unique_ptr<journal::Store> store = journal::Store::open(m_address, journal::Store::Mode::Use);
            m_store = std::move(store);
        } catch (const journal::JournalError &) {
            return;
        }
        m_lost = false;
        m_dataVersion = -1;
        subscribe();
        emit reconnected();
    }
    try {
        const bool changedNow = dataVersionChanged();
        const int testing = countTesting(*m_store);
        if (changedNow)
            emit changed();
        if (testing != m_testing) {
            m_testing = testing;
            emit testingChanged(testing);
        }
    } catch (const journal::JournalError &error) {
        markLost(error.message());
    }
}

} // namespace viewer
