#pragma once

#include "Command.h"

#include <QStringList>

// quiztool journal: the results journal from the command line (init, export, delete, stats),
// over journal/'s store, writers and statistics.
namespace quiztool {

// The arguments after "journal": a command of the journal's own, its address and options; the
// exit status as the other commands give it.
int runJournal(const QStringList &arguments, Console &console);

// The row of quiztool's command table, for its help; runJournal() runs it.
Command journalCommand();

} // namespace quiztool
