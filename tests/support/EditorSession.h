#pragma once

// The editor as quizbuilder starts it, for the tests that drive its main window: its windows
// made, the main window shown, and a temporary folder of the test's own. Made in init() (or
// in the one test function that needs it) and dropped in cleanup(), which closes every window.
// A test may stop() the editor and start() it again over the same folder.

#include "EditorStartup.h"
#include "TestMainUnit.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class EditorSession
{
public:
    // Makes the windows and shows the main window; false (with a warning) when the folder
    // could not be made or the main window was not exposed. Use as QVERIFY(session.start()).
    bool start()
    {
        if (!m_dir.isValid()) {
            qWarning("no temporary folder: %s", qPrintable(m_dir.errorString()));
            return false;
        }
        m_windows.reset(); // a restart: the windows before go first, as in a new program
        m_windows = std::make_unique<editor::EditorWindows>();
        editor::showMainWindow();
        return QTest::qWaitForWindowExposed(editor::TestEditorForm);
    }
    // Drops the windows and keeps the folder, for a test that starts the editor again on the
    // same files.
    void stop() { m_windows.reset(); }

    const QTemporaryDir &dir() const { return m_dir; }
    // A full path in the folder.
    QString path(const QString &name) const { return QDir(m_dir.path()).absoluteFilePath(name); }

private:
    // The windows go before the folder the test's files are in.
    QTemporaryDir m_dir;
    std::unique_ptr<editor::EditorWindows> m_windows;
};
