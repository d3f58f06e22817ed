// The baseline of start-up: a bare Qt main window, shown.
#include "StartupProbe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(787, 636);
    window.show();
    bench::reportShownAndExit(window);
}
