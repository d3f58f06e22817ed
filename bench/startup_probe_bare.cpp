// The baseline of start-up: a bare Qt main window with one label, shown.
#include "StartupProbe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Программа тестирования")));
    window.resize(787, 636);
    window.show();
    bench::reportShownAndExit(window);
}
