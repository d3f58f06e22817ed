#include "Journal.h"

#include <QIODevice>

// A build without Qt Sql (as yet the one for Windows) has no journal, and says so.
namespace quiztool {

QString journalSummary()
{
    return QStringLiteral("журнал результатов (в этой сборке его нет)");
}

int runJournal(const QStringList &, Console &console)
{
    console.err.write(QStringLiteral("quiztool: эта сборка собрана без журнала результатов (нет Qt SQL)\n").toUtf8());
    return Failure;
}

} // namespace quiztool
