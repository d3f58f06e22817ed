#pragma once

// What a screen reader finds in the programs' windows: walks a window's accessibility tree
// as the reader gets it and notes every control that takes the focus or a click but has no
// name, and every hidden helper of Qt's that is exposed all the same.

#include "support/ModalWatcher.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QComboBox>
#include <QMenuBar>
#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace accessibletest {

struct Findings
{
    QStringList windows; // the windows walked
    int controls = 0; // the focusable or clickable controls met
    QStringList faults; // what a reader would miss or be misled by
};

inline bool takesFocusOrClick(const QWidget *w)
{
    return w->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QMenuBar *>(w) || qobject_cast<const QTabBar *>(w);
}

// The name a reader gives: the control's own, or that of a label that names it (a label's
// buddy; a drop-down on Linux gives its current text as its name and is named that way).
inline QString readName(QAccessibleInterface *face)
{
    if (const QString name = face->text(QAccessible::Name); !name.isEmpty())
        return name;
    const auto labels = face->relations(QAccessible::Label);
    for (const auto &[label, relation] : labels)
        if (const QString name = label->text(QAccessible::Name); !name.isEmpty())
            return name;
    return {};
}

inline QString describe(const QWidget *w)
{
    QStringList path;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        path.prepend(QStringLiteral("%1(%2)").arg(QString::fromLatin1(p->metaObject()->className()), p->objectName()));
        if (p->isWindow())
            break;
    }
    return path.join(QLatin1Char('/'));
}

inline void walk(QAccessibleInterface *face, Findings &found, int depth = 0)
{
    auto *w = qobject_cast<QWidget *>(face->object());
    // Items of lists and trees, menu entries: named by their texts; the walk is for widgets.
    if (!w || depth > 64)
        return;
    if (!takesFocusOrClick(w)) {
        // Neither read as a control nor checked.
    } else if (w->isHidden() && w->objectName().startsWith(QLatin1String("qt_"))) {
        found.faults << QStringLiteral("hidden helper exposed: %1").arg(describe(w));
    } else {
        ++found.controls;
        if (readName(face).trimmed().isEmpty())
            found.faults << QStringLiteral("no name: %1").arg(describe(w));
    }
    for (int i = 0; i < face->childCount(); ++i)
        if (QAccessibleInterface *child = face->child(i))
            walk(child, found, depth + 1);
}

// Walks a shown window; one that should have controls but has none is a fault too (nothing
// was checked there).
inline void walkWindow(QWidget *window, Findings &found, bool hasControls = true)
{
    const QString title = window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(window);
    if (!window->isVisible() || !face) {
        found.faults << QStringLiteral("window not shown or not accessible: %1").arg(title);
        return;
    }
    found.windows << title;
    const int before = found.controls;
    walk(face, found);
    if (hasControls && found.controls == before)
        found.faults << QStringLiteral("no control found in window %1").arg(title);
}

// Walks the next modal window that show brings up (a click that runs a box or dialog), then
// closes it.
inline void walkNextModal(Findings &found, const std::function<void()> &show)
{
    auto watcher = onNextModal([&found](QWidget *modal) { walkWindow(modal, found); });
    show();
    QTRY_VERIFY(watcher->acted);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

// The verdict: no fault, and as many windows walked as the test showed.
inline void verify(const Findings &found, qsizetype windows)
{
    qInfo("walked %lld windows with %d controls: %s", static_cast<long long>(found.windows.size()), found.controls,
        qPrintable(found.windows.join(QLatin1String(" | "))));
    QVERIFY2(found.faults.isEmpty(), qPrintable(found.faults.join(QLatin1Char('\n'))));
    QCOMPARE(found.windows.size(), windows);
    QVERIFY(found.controls > 0);
}

} // namespace accessibletest
