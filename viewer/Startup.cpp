/*
 * Shows the main window, opens the starting journal if one is found, then blocks in the event loop
 * until the program quits.
 */
#include "Startup.h"

#include "JournalUnit.h"
#include "OpenJournal.h"

#include "platform/gui/WindowPlace.h"

#include <QApplication>

namespace viewer {

int runQuizJournal(const QStringList &arguments)
{
    TJournalForm form;
    platform::centreOnScreen(&form);
    form.show();
    const QString journal = startingJournal(arguments);
    if (!journal.isEmpty())
        form.openJournal(journal);
    return QApplication::exec();
}

} // namespace viewer
