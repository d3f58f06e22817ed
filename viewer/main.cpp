/*
 * Creates the application before any widget, then passes on the arguments without the program
 * name.
 */
#include "Startup.h"

#include "platform/gui/Application.h"

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv, QStringLiteral("quizjournal"));
    return viewer::runQuizJournal(QApplication::arguments().mid(1));
}
