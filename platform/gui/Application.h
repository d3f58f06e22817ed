#pragma once

#include <QApplication>
#include <QString>

namespace platform {

// The application object of both programs. An error that escapes an event handler is
// shown in the error box (stop icon, OK, the error's message, captioned with the program's
// name) and the program goes on. Handlers are bound through bindHandler()/bindEvent(),
// which catch; notify() catches only what slips past them, as a last net.
class Application : public QApplication
{
    Q_OBJECT
public:
    // Installs Qt's Russian translation so that Qt's own texts (dialog buttons, file dialogs)
    // match the programs' Russian interface, the programs' accessibility and their keyboard
    // habits (Enter on a focused button presses it).
    Application(int &argc, char **argv, const QString &programName);
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;
};

// Loads qtbase_ru from Qt's translations folder into the running application; false when
// it is not there (the programs then show Qt's English texts).
bool installRussianTranslation();

// Shows the error box for the exception being handled: call only inside a catch block.
void reportCurrentException();

// Shows the error box with the given message.
void showErrorBox(const QString &message);

} // namespace platform
