/*
 * Turns typed text into a journal address, keeps the short list of recent addresses in an INI file
 * of the user, and picks the journal to open at start. The list has one key, which
 * rememberJournal() rewrites and recentJournals() reads.
 */
#include "OpenJournal.h"

#include "journal/Setting.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace viewer {

namespace {

const QString RecentKey = QStringLiteral("journals/recent");

const QString SettingsApplication = QStringLiteral("quizjournal");

bool looksLikeAddress(const QString &text)
{
    return text.startsWith(QLatin1String("sqlite:")) || text.startsWith(QLatin1String("postgresql://")) ||
           text.startsWith(QLatin1String("postgres://"));
}

} // namespace

std::optional<journal::Address> journalAddress(const QString &typed, QString *error)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("Укажите файл журнала или адрес сервера.");
        return std::nullopt;
    }
    if (looksLikeAddress(text))
        return journal::Address::parse(text, error);
    // The absolute path keeps the address independent of the working directory: "a.db" typed in
    // /home/u becomes "sqlite:/home/u/a.db".
    return journal::Address::parse(QStringLiteral("sqlite:") + QFileInfo(text).absoluteFilePath(), error);
}

QStringList recentJournals()
{
    const QSettings settings(
        QSettings::IniFormat, QSettings::UserScope, journal::SettingsOrganization, SettingsApplication);
    QStringList recent = settings.value(RecentKey).toStringList();
    recent.removeAll(QString());
    return recent.mid(0, MaxRecent);
}

void rememberJournal(const QString &address)
{
    QStringList recent = recentJournals();
    // Removed first, so that a known address moves to the front instead of standing twice.
    recent.removeAll(address);
    recent.prepend(address);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, journal::SettingsOrganization, SettingsApplication);
    settings.setValue(RecentKey, recent.mid(0, MaxRecent));
}

QString startingJournal(const QStringList &arguments)
{
    // Arguments starting with a dash are skipped as options, but a lone "-" counts as a journal.
    // The first other argument wins, so the list must come without the program's own name.
    for (const QString &argument : arguments)
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            return argument;
    if (const auto setting = journal::configuredAddress())
        return setting->address;
    const QStringList recent = recentJournals();
    return recent.isEmpty() ? QString() : recent.first();
}

} // namespace viewer
