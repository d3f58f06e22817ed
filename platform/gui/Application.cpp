#include "platform/gui/Application.h"

#include "platform/core/Errors.h"
#include "platform/gui/Accessibility.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/Prompts.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

namespace platform {

Application::Application(int &argc, char **argv, const QString &programName) : QApplication(argc, argv)
{
    setApplicationName(programName);
    installRussianTranslation();
    installAccessibility();
    installKeyboardHabits();
}

Application::~Application() = default;

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

bool installRussianTranslation()
{
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void reportCurrentException()
{
    try {
        throw;
    } catch (const Error &e) {
        showErrorBox(e.message());
    } catch (const std::exception &e) {
        showErrorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showErrorBox(QStringLiteral("Unknown error"));
    }
}

void showErrorBox(const QString &message)
{
    Prompts::message(QApplication::activeWindow(), QCoreApplication::applicationName(), message, QMessageBox::Critical,
        QMessageBox::Ok);
}

} // namespace platform
