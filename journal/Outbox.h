#pragma once

#include "Record.h"

#include <QList>
#include <QString>

namespace journal {

// The results a journal did not take (a server that did not answer in time or refused), kept
// in a SQLite file of the user's own until they are delivered. Each is kept once, by its run
// id, with the address it was meant for. One connection, on the thread that made the outbox;
// failures raise JournalError.
class Outbox
{
public:
    explicit Outbox(const QString &path = defaultPath());
    ~Outbox();
    Outbox(const Outbox &) = delete;
    Outbox &operator=(const Outbox &) = delete;

    // journal-outbox.sqlite in the quiz-tools folder of the user's data folder.
    static QString defaultPath();
    const QString &path() const { return m_path; }
    // Whether the file is there at all (a runner that never needed it has none).
    bool exists() const;

    // Keeps the run for that address; a run kept already stays as it was.
    void keep(const RunRecord &run, const QString &address);
    struct Item
    {
        QString runId;
        std::optional<RunRecord> run; // nullopt: the kept record is damaged
    };
    // Up to limit kept runs for the address, oldest first.
    QList<Item> pending(const QString &address, int limit);
    void remove(const QString &runId);
    // How many runs are kept, for any address.
    int count();

private:
    void openFile();

    QString m_path;
    QString m_connection;
};

} // namespace journal
