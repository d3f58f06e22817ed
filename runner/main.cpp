#include "platform/gui/Application.h"

#include <QMainWindow>

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv, QStringLiteral("quizrunner"));
    QMainWindow window;
    window.show();
    return app.exec();
}
