#pragma once

// Finding and using the controls of real windows as a person would.

#include "platform/gui/FormDescription.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace controls {

// The objects below at named name, of type T, that belong to at's window: the search does not
// go into another window (a dialog the window owns, a question window in its frame); a menu
// is part of its window.
template <typename T>
void collect(const QObject *at, const QString &name, QList<QObject *> &found)
{
    for (QObject *child : at->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && ((widget->isWindow() && !qobject_cast<QMenu *>(widget)) || qobject_cast<QMdiSubWindow *>(widget)))
            continue;
        if (child->objectName() == name && qobject_cast<T *>(child))
            found << child;
        collect<T>(child, name, found);
    }
}

} // namespace controls

// The control at path below root, in root's own window: objectNames parted by "/", each
// looked for below the one before ("ToolBar1/BitBtn1"). The search never goes into another
// window, so a dialog the window owns or a question window in its frame is never picked for
// it, and a name that stands for more than one object where it is looked for stops the test
// program, naming the path. Null when no such control is there (of type T for the last name).
template <typename T = QWidget>
T *findControl(const QObject *root, const QString &path)
{
    if (root == nullptr)
        return nullptr;
    const QStringList names = path.split(QLatin1Char('/'));
    auto *at = const_cast<QObject *>(root);
    for (qsizetype i = 0; i < names.size(); ++i) {
        QList<QObject *> found;
        if (i == names.size() - 1)
            controls::collect<T>(at, names.at(i), found);
        else
            controls::collect<QObject>(at, names.at(i), found);
        if (found.size() > 1)
            qFatal("control path \"%s\": %d objects are named \"%s\"; name the one meant by its parent",
                qPrintable(path), int(found.size()), qPrintable(names.at(i)));
        if (found.isEmpty())
            return nullptr;
        at = found.constFirst();
    }
    return qobject_cast<T *>(at);
}

template <typename T = QWidget, typename Window>
T *findControl(const std::unique_ptr<Window> &root, const QString &path)
{
    return findControl<T>(root.get(), path);
}

// Clicks the button at path below window with the mouse; false when it is missing, hidden or disabled.
inline bool clickButton(QObject *window, const QString &path)
{
    auto *button = findControl<QAbstractButton>(window, path);
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Types a text, Cyrillic included, into the widget key by key, each key carrying its
// character (QTest::keyClicks() takes Latin-1 only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// The labels of one line in an italic font in window whose text, the slant of its last letters
// included, reaches past their box: the pixels cut off there are lost.
inline QStringList labelsCuttingTheirText(const QWidget *window)
{
    QStringList cut;
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        label->ensurePolished();
        if (!label->font().italic() || label->wordWrap() || label->text().isEmpty() || label->text().contains(u'\n'))
            continue;
        const QRectF ink = QFontMetricsF(label->font()).boundingRect(label->text());
        const qreal reach = label->contentsRect().left() + std::max(0, label->indent()) + ink.right();
        if (reach > label->contentsRect().right() + 1)
            cut << QStringLiteral("%1 (%2 of %3 px)").arg(label->objectName()).arg(reach).arg(label->width());
    }
    return cut;
}

// Whether a control stands at place, the box its table gives it (at: where it stands, in the
// table's coordinates). A label's width follows its text in the font at hand, since fonts
// differ between systems: one sized to its text is as wide as the text needs, and an italic
// label of one line keeps its box where its text fits and is widened only where it does not,
// as far as the text needs. Either keeps its top, its height and the edge it is anchored by.
inline bool placedAt(const QWidget *widget, const QRect &at, const QRect &place)
{
    const auto *label = qobject_cast<const QLabel *>(widget);
    if (label != nullptr)
        label->ensurePolished();
    const bool sized = label != nullptr && label->property("sizedToText").toBool();
    const bool slanted =
        label != nullptr && label->font().italic() && !label->wordWrap() && !label->text().contains(u'\n');
    if (!sized && !slanted) {
        if (at != place)
            qWarning() << widget->objectName() << at << "is not at" << place;
        return at == place;
    }
    const int width = sized ? platform::textWidth(label) : std::max(place.width(), platform::textWidth(label));
    const platform::Edges anchors = platform::anchorsOf(label);
    const bool keepsRight = anchors.testFlag(platform::Edge::Right) && !anchors.testFlag(platform::Edge::Left);
    const bool edgeKept = keepsRight ? at.right() == place.right() : at.left() == place.left();
    const bool placed = edgeKept && at.top() == place.top() && at.height() == place.height() && at.width() == width;
    if (!placed)
        qWarning() << label->objectName() << at << "is not" << width << "px wide (its text's need) at the"
                   << (keepsRight ? "right" : "left") << "edge of" << place;
    return placed;
}

inline bool placedAt(const QWidget *widget, const QRect &place)
{
    return placedAt(widget, widget->geometry(), place);
}
