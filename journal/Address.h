#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace journal {

// Where a journal is: "sqlite:PATH" (one SQLite file) or a PostgreSQL connection URI in
// libpq's syntax, "postgresql://user@host:port/dbname?sslmode=require". The password is never
// part of it: libpq finds it in the password file (~/.pgpass, %APPDATA%\postgresql\pgpass.conf,
// PGPASSFILE, or the URI's passfile parameter), so a settings file or a message never holds it.
struct Address
{
    enum class Backend { Sqlite, Postgres };

    Backend backend = Backend::Sqlite;
    // SQLite: the file's absolute path.
    QString path;
    // PostgreSQL: the parts of the URI, decoded; port -1 for libpq's default.
    QString host;
    int port = -1;
    QString user;
    QString database;
    // The URI's parameters as libpq connection options, each "key='value'".
    QStringList options;
    // The address as the teacher wrote it (it holds no password): what messages show.
    QString text;

    // The address parsed, or the Russian reason why it is not one (into error).
    static std::optional<Address> parse(const QString &text, QString *error = nullptr);
    // The same, raising JournalError.
    static Address parseOrThrow(const QString &text);

    bool isSqlite() const { return backend == Backend::Sqlite; }
};

} // namespace journal
