#pragma once

// The base of the tests of windows and of the platform's prompts.

#include <QObject>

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
