/*
 * Runs a private PostgreSQL cluster in a temporary folder and gives tests databases, roles and
 * connection strings on it. start() finds the programs, prepares files and ownership, runs initdb
 * and openssl, picks a port and hands over to launch(), which restart() uses again on the same
 * data and port. SQL goes through a new psql process per call, which finds its password through
 * PGPASSFILE. Steps that fail return false or an empty name, mostly with the reason in m_error.
 * start() must have succeeded before databases, roles or TLS are asked for.
 */
#include "PostgresServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QVersionNumber>

#ifndef Q_OS_WIN
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// The newest installed server's programs.
QString serverBin()
{
    // Entries are compared as version numbers, not as text: of "9.6" and "16", 16 wins, though
    // "9.6" sorts later as a string. A name that does not start with a number gives a null
    // version, which is never greater than bestVersion, so it is passed over. The result stays
    // empty when no folder holds initdb.
    const QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    for (const QString &entry : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber version = QVersionNumber::fromString(entry);
        if (QFile::exists(lib.filePath(entry + QStringLiteral("/bin/initdb"))) && version > bestVersion) {
            bestVersion = version;
            best = lib.filePath(entry + QStringLiteral("/bin"));
        }
    }
    return best;
}

// A port nothing listens on now (the kernel's choice for a socket bound to port 0).
int freePort()
{
#ifdef Q_OS_WIN
    return 0;
#else
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // bind() with port 0 makes the kernel pick one, and getsockname() reads it back in network
    // byte order. The socket is closed afterwards so that the server can bind the same port. On
    // failure the result is 0.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
#endif
}

bool isRoot()
{
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}

} // namespace

// Stopping here, before the members are destroyed, lets the server finish while its temporary
// folder still exists.
PostgresServer::~PostgresServer()
{
    stop();
}

// Runs a helper program to its end, under root as nobody through setpriv, so that the files it
// makes belong to the user the server runs as. Output and errors are merged, so m_error holds
// whatever the program printed.
bool PostgresServer::runAsServerUser(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (isRoot())
        process.start(
            QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                           QStringLiteral("--clear-groups"), program} +
                                           arguments);
    else
        process.start(program, arguments);
    // waitForFinished() is false for a program that could not be started as well as for one that
    // ran out of time; the kill below matters only for the second.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        process.kill();
        process.waitForFinished();
        return false;
    }
    return true;
}

bool PostgresServer::start()
{
    m_bin = serverBin();
    if (m_bin.isEmpty()) {
        m_error = QStringLiteral("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)");
        return false;
    }
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quiz-pg-XXXXXX"));
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    m_data = m_dir->filePath(QStringLiteral("data"));
    m_log = m_dir->filePath(QStringLiteral("server.log"));
    m_passFile = m_dir->filePath(QStringLiteral("pgpass"));
    const QString superPassword = QStringLiteral("admin-secret");
    const QString pwFile = m_dir->filePath(QStringLiteral("superuser-password"));
    {
        // The block closes the file, and so flushes it, before initdb reads the password from it.
        QFile pw(pwFile);
        if (!pw.open(QIODevice::WriteOnly))
            return false;
        pw.write(superPassword.toUtf8() + '\n');
    }
    // Made here rather than by initdb, which under root runs as nobody and could not create a
    // folder inside this one; initdb accepts an existing folder if it is empty.
    QDir().mkpath(m_data);
#ifndef Q_OS_WIN
    if (isRoot()) {
        // The server's user must reach its folder and own its cluster.
        const passwd *nobody = ::getpwnam("nobody");
        const group *nogroup = ::getgrnam("nogroup");
        if (!nobody || !nogroup) {
            m_error = QStringLiteral("no user nobody or group nogroup");
            return false;
        }
        // QTemporaryDir makes its folder for the owner alone. The execute right lets nobody pass
        // through to paths it knows, without listing the folder.
        QFile::setPermissions(m_dir->path(), QFile::permissions(m_dir->path()) | QFileDevice::ExeOther);
        // The password file changes hands too, because initdb reads it as nobody.
        for (const QString &path : {m_data, pwFile})
            if (::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nogroup->gr_gid) != 0) {
                m_error = QStringLiteral("cannot give the cluster's folder to nobody");
                return false;
            }
        // The log has to exist before its owner can be changed; launch() then appends to it.
        QFile(m_log).open(QIODevice::WriteOnly);
        if (::chown(QFile::encodeName(m_log).constData(), nobody->pw_uid, nogroup->gr_gid) != 0)
            return false;
    }
#endif
    // With scram-sha-256 for every connection, even the superuser needs a password, which is why
    // addPasswordLine() must come before the first sql().
    if (!runAsServerUser(m_bin + QStringLiteral("/initdb"),
            {QStringLiteral("-D"), m_data, QStringLiteral("-U"), Superuser, QStringLiteral("--pwfile=") + pwFile,
                QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
            120000))
        return false;
    // A certificate of its own in the cluster's folder, where the server looks for one once TLS
    // is switched on (setTls).
    if (!runAsServerUser(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-keyout"), m_data + QStringLiteral("/server.key"), QStringLiteral("-out"),
                m_data + QStringLiteral("/server.crt")},
            60000))
        return false;
    // The server takes a key only its own user may read.
    QFile::setPermissions(m_data + QStringLiteral("/server.key"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Set in this process's environment, so libpq used here and the psql processes started later
    // both find the file.
    qputenv("PGPASSFILE", QFile::encodeName(m_passFile));
    // The port is chosen before the first password line, since each line carries it. restart()
    // does not choose again, so lines and URIs handed out earlier still fit.
    m_port = freePort();
    addPasswordLine(Superuser, superPassword);
    return launch();
}

// Starts postgres as a child in the foreground and waits until it accepts connections. It needs
// m_bin, m_data, m_log and m_port from start(), and leaves the cluster's files as they are, so it
// serves a restart as well.
bool PostgresServer::launch()
{
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the messages from before a restart in the same log.
    m_server->setStandardOutputFile(m_log, QIODevice::Append);
    // Only the loopback, no socket file; fsync off, since a test's cluster outlives no crash
    // of the machine (an immediate stop still loses nothing committed).
    const QStringList arguments{m_bin + QStringLiteral("/postgres"), QStringLiteral("-D"), m_data, QStringLiteral("-p"),
        QString::number(m_port), QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1"),
        QStringLiteral("-c"), QStringLiteral("unix_socket_directories="), QStringLiteral("-c"),
        QStringLiteral("fsync=off"), QStringLiteral("-c"), QStringLiteral("max_connections=400"), QStringLiteral("-c"),
        QStringLiteral("shared_buffers=32MB")};
    // setpriv replaces itself with postgres, so the process id QProcess knows is the server's own
    // and the SIGINT in stop() reaches it.
    if (isRoot())
        m_server->start(
            QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                           QStringLiteral("--clear-groups")} +
                                           arguments);
    else
        m_server->start(arguments.first(), arguments.mid(1));
    if (!m_server->waitForStarted(10000)) {
        m_error = QStringLiteral("postgres did not start");
        return false;
    }
    // Ready once it takes a connection.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // A server that gave up, for example because the port was taken meanwhile, is reported at
        // once with the last 2000 bytes of its log instead of after the full 60 s.
        if (m_server->state() != QProcess::Running) {
            QFile log(m_log);
            log.open(QIODevice::ReadOnly);
            m_error = QStringLiteral("postgres stopped: ") + QString::fromLocal8Bit(log.readAll().right(2000));
            return false;
        }
        QProcess ready;
        ready.start(m_bin + QStringLiteral("/pg_isready"),
            {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port),
                QStringLiteral("-q")});
        // pg_isready exits with 0 only when the server accepts connections; while it is still
        // starting up or not answering, the status is another one and the loop tries again after
        // 50 ms. No password is needed for this.
        if (ready.waitForFinished(5000) && ready.exitCode() == 0)
            return true;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("postgres did not get ready");
    return false;
}

bool PostgresServer::restart()
{
    stop();
    return launch();
}

// Waits up to 30 s for the shutdown before killing the process. Dropping m_server at the end makes
// a second call do nothing and isRunning() false, while the data folder stays for restart().
void PostgresServer::stop()
{
    if (!m_server)
        return;
#ifndef Q_OS_WIN
    if (m_server->state() == QProcess::Running)
        ::kill(pid_t(m_server->processId()), SIGINT);
#endif
    if (!m_server->waitForFinished(30000)) {
        m_server->kill();
        m_server->waitForFinished();
    }
    m_server.reset();
}

// pg_ctl runs as the server's user because it refuses root. stop() then collects the ended
// process, or shuts it down the usual way if pg_ctl failed.
void PostgresServer::stopImmediately()
{
    if (!m_server)
        return;
    runAsServerUser(m_bin + QStringLiteral("/pg_ctl"),
        {QStringLiteral("stop"), QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("immediate")},
        30000);
    stop();
}

// Changes the setting, asks for a reload and then polls, because pg_reload_conf() only signals the
// server and returns before the new value is in force. RESET removes the override and so brings
// back the default, off.
bool PostgresServer::setTls(bool on)
{
    // ALTER SYSTEM runs in no transaction, so alone; the setting reaches new connections once the
    // server has read its configuration again.
    const QString postgres = QStringLiteral("postgres");
    const QString setting = on ? QStringLiteral("ALTER SYSTEM SET ssl = on") : QStringLiteral("ALTER SYSTEM RESET ssl");
    if (!sql(postgres, setting) || !sql(postgres, QStringLiteral("SELECT pg_reload_conf()")))
        return false;
    const QString wanted = on ? QStringLiteral("on") : QStringLiteral("off");
    const QString condition = QStringLiteral("current_setting('ssl') <> '%1'").arg(wanted);
    // The block turns the comparison into an exit status: for on it raises an error while
    // current_setting('ssl') <> 'on', so psql fails and sql() returns false; once the values agree
    // it does nothing and sql() returns true. Each try is a new connection and so sees the
    // reloaded value.
    const QString check = QStringLiteral("DO $$ BEGIN IF %1 THEN RAISE 'not yet'; END IF; END $$").arg(condition);
    const QDeadlineTimer deadline(10000);
    while (!sql(postgres, check)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool PostgresServer::isRunning() const
{
    return m_server && m_server->state() == QProcess::Running;
}

QString PostgresServer::uri(const QString &user, const QString &database) const
{
    // A connection to a server that is up may take longer than the journal's 2 s on a machine
    // loaded many times over (sanitizers, builds beside): the tests' own server is given time.
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?connect_timeout=20").arg(user).arg(m_port).arg(database);
}

// -X keeps a user's own psqlrc from changing the outcome, and ON_ERROR_STOP makes a failed
// statement show in the exit code. Several statements in one call run as one transaction unless
// they hold their own BEGIN and COMMIT. psql is taken from the PATH, not from m_bin.
bool PostgresServer::sql(const QString &database, const QString &statements)
{
    QProcess psql;
    psql.setProcessChannelMode(QProcess::MergedChannels);
    psql.start(QStringLiteral("psql"),
        {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
            QStringLiteral("-d"), uri(Superuser, database), QStringLiteral("-c"), statements});
    if (!psql.waitForFinished(60000) || psql.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(psql.readAll());
        return false;
    }
    return true;
}

QString PostgresServer::newDatabase()
{
    // The counter moves on even when the creation fails, so a name is not tried twice.
    const QString name = QStringLiteral("db%1").arg(++m_databases);
    if (!sql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(name)))
        return {};
    return name;
}

// The name and password go into the statement as they are, so the name must be a plain lower-case
// identifier and the password free of single quotes. memberOf, when given, must name an existing
// role.
bool PostgresServer::addUser(const QString &name, const QString &password, const QString &memberOf)
{
    QString statement = QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(name, password);
    if (!memberOf.isEmpty())
        statement += QStringLiteral(" IN ROLE ") + memberOf;
    if (!sql(QStringLiteral("postgres"), statement))
        return false;
    // Written only once the role exists, so a failed call leaves the password file unchanged.
    addPasswordLine(name, password);
    return true;
}

void PostgresServer::addPasswordLine(const QString &user, const QString &password)
{
    QFile file(m_passFile);
    if (!file.open(QIODevice::Append))
        return;
    // libpq reads the file only when nobody else may (0600).
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n").arg(m_port).arg(user, password).toUtf8());
}
