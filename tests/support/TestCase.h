#pragma once

// The base of the tests of windows and of the platform's prompts.

#include "platform/core/Process.h"
#include "platform/gui/Application.h"

#include <QObject>
#include <QTest>

// Between any two test functions, what the platform keeps for tests is reset: the answers
// queued for message boxes, input boxes and file dialogs and what they recorded, and the
// random draw (back to the clock-seeded one); and the modal-window guard starts, failing the
// test for a claim (onNextModal) that no window came for. A test class derives from it; one
// that has an init() or cleanup() of its own calls resetPlatform() there.
class TestCase : public QObject
{
    Q_OBJECT

protected:
    static void resetPlatform();

private slots:
    void init() { resetPlatform(); }
    void cleanup() { resetPlatform(); }
};

// Runs a test object under a program's own application object, as that program runs: its
// name captions the error box, and Qt's Russian texts, the accessibility and the keyboard's
// habits are installed; and it ends as that program ends.
#define QUIZ_TEST_MAIN(TestObject, programName)                                                                        \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        int status = 0;                                                                                                \
        {                                                                                                              \
            platform::Application app(argc, argv, QStringLiteral(programName));                                        \
            TestObject test;                                                                                           \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            status = QTest::qExec(&test, argc, argv);                                                                  \
        }                                                                                                              \
        return platform::endProcess(status);                                                                           \
    }
