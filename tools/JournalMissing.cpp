#include "Journal.h"

// A build without Qt Sql (as yet the one for Windows) has no journal, and says so.
namespace quiztool {

namespace {

int noJournal(Session &s)
{
    s.fail(Failure, QStringLiteral("эта сборка quiztool собрана без журнала результатов (нет Qt SQL)"));
    return s.status;
}

} // namespace

Command journalCommand()
{
    return {QStringLiteral("journal"), QStringLiteral("quiztool journal КОМАНДА АДРЕС [параметры]"),
        QStringLiteral("журнал результатов (в этой сборке его нет)"),
        QStringLiteral("Эта сборка quiztool собрана без журнала результатов."), {}, QStringLiteral("КОМАНДА АДРЕС"),
        QStringLiteral("Команда журнала и его адрес."),
        [](Session &s, const QCommandLineParser &) { return noJournal(s); }};
}

int runJournal(const QStringList &, Console &console)
{
    Session s(console);
    return noJournal(s);
}

} // namespace quiztool
