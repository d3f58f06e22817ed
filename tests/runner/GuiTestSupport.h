#pragma once

// Helpers for the tests that drive the runner's real windows offscreen.

#include <QAbstractButton>
#include <QWidget>
#include <QtTest>

namespace runner_test {

// Clicks a button of a window by its objectName with the mouse; false when it is missing, hidden or disabled.
inline bool clickButton(QWidget *window, const QString &name)
{
    auto *button = window->findChild<QAbstractButton *>(name);
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

} // namespace runner_test
