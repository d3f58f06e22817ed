#pragma once

#include <QStringList>

namespace viewer {

// Shows the journal's window with the journal the arguments name (or the runner's, or the
// last one), runs the program's event loop and gives its exit code.
int runQuizJournal(const QStringList &arguments);

} // namespace viewer
