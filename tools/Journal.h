#pragma once

#include "Cli.h"

#include <QStringList>

// quiztool journal: the results journal from the command line (init, export, delete, stats),
// over journal/'s store, writers and statistics.
namespace quiztool {

// The arguments after "journal"; the exit status as the other commands give it.
int runJournal(const QStringList &arguments, Console &console);

// The line of quiztool's own help that names the command.
QString journalSummary();

} // namespace quiztool
