#include "Address.h"

#include "Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace journal {

namespace {

const QString SqlitePrefix = QStringLiteral("sqlite:");

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// libpq's conninfo quoting: the value in single quotes, a quote or backslash escaped.
QString quoted(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

bool parsePostgres(const QString &text, Address &address, QString *error)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.host().isEmpty() && url.path().isEmpty()))
        return fail(
            error, QStringLiteral(
                       "Адрес журнала — не адрес сервера PostgreSQL (нужен «postgresql://пользователь@сервер/база»)."));
    if (!url.password().isEmpty() || url.userInfo().contains(QLatin1Char(':')))
        return fail(error, QStringLiteral("В адресе журнала не пишут пароль: его хранит файл паролей PostgreSQL "
                                          "(~/.pgpass, в Windows %APPDATA%\\postgresql\\pgpass.conf)."));
    address.backend = Address::Backend::Postgres;
    address.host = url.host(QUrl::FullyDecoded);
    address.port = url.port(-1);
    address.user = url.userName(QUrl::FullyDecoded);
    address.database = url.path(QUrl::FullyDecoded).mid(1);
    bool timeoutGiven = false;
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("password"))
            return fail(error, QStringLiteral("В адресе журнала не пишут пароль: его хранит файл паролей PostgreSQL "
                                              "(~/.pgpass, в Windows %APPDATA%\\postgresql\\pgpass.conf)."));
        // Qt's PostgreSQL driver parts its options at semicolons.
        const bool plainKey = !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) {
            return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_');
        });
        if (!plainKey || value.contains(QLatin1Char(';')) || value.contains(QChar(0)))
            return fail(error, QStringLiteral("В адресе журнала непонятный параметр «%1».").arg(key));
        if (key == QLatin1String("connect_timeout"))
            timeoutGiven = true;
        address.options.append(key + QLatin1Char('=') + quoted(value));
    }
    // A server that does not answer is given up after 2 s (libpq's shortest wait).
    if (!timeoutGiven)
        address.options.append(QStringLiteral("connect_timeout='2'"));
    return true;
}

} // namespace

std::optional<Address> Address::parse(const QString &text, QString *error)
{
    Address address;
    address.text = text.trimmed();
    const QString &given = address.text;
    if (given.startsWith(SqlitePrefix)) {
        const QString path = given.mid(SqlitePrefix.size());
        if (path.isEmpty()) {
            fail(error, QStringLiteral("В адресе журнала «%1» нет пути к файлу.").arg(given));
            return std::nullopt;
        }
        // Absolute, so that SQLite never reads it as a URI ("file:...") or from another folder.
        address.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        return address;
    }
    if (given.startsWith(QLatin1String("postgresql://")) || given.startsWith(QLatin1String("postgres://"))) {
        if (!parsePostgres(given, address, error))
            return std::nullopt;
        return address;
    }
    fail(error,
        QStringLiteral("«%1» — не адрес журнала: нужен «sqlite:ПУТЬ» или «postgresql://пользователь@сервер/база».")
            .arg(given));
    return std::nullopt;
}

Address Address::parseOrThrow(const QString &text)
{
    QString error;
    std::optional<Address> address = parse(text, &error);
    if (!address)
        throw JournalError(error);
    return *address;
}

} // namespace journal
