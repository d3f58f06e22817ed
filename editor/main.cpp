#include "EditorStartup.h"

#include "platform/core/Process.h"
#include "platform/gui/Application.h"

int main(int argc, char *argv[])
{
    int status = 0;
    {
        platform::Application app(argc, argv, QStringLiteral("quizbuilder"));
        status = editor::runEditor(app);
    }
    return platform::endProcess(status);
}
