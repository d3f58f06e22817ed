#pragma once

// A real PostgreSQL server for the journal's tests: Debian's postgresql, its cluster made with
// initdb in a temporary folder, listening on 127.0.0.1 and a free port only, stopped by its
// pid. initdb refuses root, so under root (as in CI) the server runs as "nobody". Passwords
// are given to libpq through a password file of the test's own (PGPASSFILE), as a teacher's
// computer would have it.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class PostgresServer
{
public:
    // The server's own user, with its password in the password file.
    static inline const QString Superuser = QStringLiteral("quiz_admin");

    PostgresServer() = default;
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // Makes the cluster and starts the server; false, with error(), when it could not.
    bool start();
    // Starts the server again on the same cluster and port, after a stop.
    bool restart();
    // A fast shutdown (SIGINT to its pid: clients are disconnected), or an immediate one (pg_ctl stop -m immediate: no
    // checkpoint, as a power cut would leave it).
    void stop();
    void stopImmediately();
    bool isRunning() const;
    // TLS on or off for the connections made from now on (the server's own certificate; off at
    // the start, so that the others' connections stay as they were).
    bool setTls(bool on);
    const QString &error() const { return m_error; }

    int port() const { return m_port; }
    // postgresql://user@127.0.0.1:port/database?connect_timeout=20
    QString uri(const QString &user, const QString &database) const;
    // Runs SQL through psql as the superuser in that database; false, with error(), on a fault.
    bool sql(const QString &database, const QString &statements);
    // A new empty database, named after a counter: db1, db2, ...
    QString newDatabase();
    // Adds a login role with a password to the server and its password to the password file;
    // wrongPassword: the file holds another one.
    bool addUser(const QString &name, const QString &password, const QString &memberOf = {});
    void addPasswordLine(const QString &user, const QString &password);
    const QString &passwordFile() const { return m_passFile; }

private:
    bool runAsServerUser(const QString &program, const QStringList &arguments, int timeoutMs);
    bool launch();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_bin;
    QString m_data;
    QString m_log;
    QString m_passFile;
    QString m_error;
    int m_port = 0;
    int m_databases = 0;
    std::unique_ptr<QProcess> m_server;
};
