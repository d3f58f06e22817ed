#pragma once

// A random walk through a program's windows: clicks and keys on controls chosen at random
// among the enabled, visible ones, from a fixed seed, so that a walk that fails can be walked
// again step by step. Modal dialogs that the program runs itself are driven from inside
// their own event loop (the step's onNextModal claim); message boxes, input boxes and file
// dialogs are answered through the test hooks. walkThrough() is the walk both programs share.
//
// QUIZ_WALK_SEED and QUIZ_WALK_STEPS override the seed and the length of a walk (for a
// longer walk by hand; the tests run with the defaults).

#include "HostileFiles.h"
#include "support/Controls.h"
#include "support/ModalWatcher.h"
#include "support/Posix.h"

#include "platform/gui/Prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>

// A check of the walk: on failure the last steps are printed before the failure itself,
// whose message Qt Test keeps short.
#define WALK_VERIFY(dice, condition, message)                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            qInfo("%s", qPrintable((dice).trail()));                                                                   \
        QVERIFY2(condition, qPrintable(QStringLiteral("step %1: ").arg((dice).step()) + (message)));                   \
    } while (false)

namespace walk {

inline quint32 seed(quint32 fallback)
{
    bool ok = false;
    const quint32 value = qEnvironmentVariable("QUIZ_WALK_SEED").toUInt(&ok);
    return ok ? value : fallback;
}

inline int steps(int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("QUIZ_WALK_STEPS", &ok);
    return ok && value > 0 ? value : fallback;
}

// The walk's dice, and the trail of the last steps to show when a check fails.
class Dice
{
public:
    explicit Dice(quint32 seed) : m_engine(seed) {}

    // 0 to n - 1; 0 when n is 0 or less.
    int below(int n)
    {
        if (n <= 0)
            return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
    }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T &oneOf(const QList<T> &items)
    {
        return items.at(below(int(items.size())));
    }

    void note(const QString &what)
    {
        m_trail.append(QStringLiteral("%1: %2").arg(m_step).arg(what));
        if (m_trail.size() > 40)
            m_trail.removeFirst();
    }
    void nextStep() { ++m_step; }
    int step() const { return m_step; }
    QString trail() const { return QStringLiteral("\nlast steps:\n  ") + m_trail.join(QStringLiteral("\n  ")); }

private:
    std::mt19937 m_engine;
    QStringList m_trail;
    int m_step = 0;
};

// A text a user might type or paste: digits and counts, Russian words, blanks, characters
// that Windows-1251 cannot hold, and now and then one longer than a short string holds.
inline QString someText(Dice &dice)
{
    static const QStringList pieces = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"),
        QStringLiteral("-3"), QStringLiteral("$A"), QStringLiteral("0x"), QStringLiteral(" "), QStringLiteral("Вопрос"),
        QStringLiteral("ответ"), QStringLiteral("Ёж"), QStringLiteral("№«»—"), QStringLiteral("€"),
        QStringLiteral("中"), QStringLiteral("😀"), QStringLiteral("99999999999"), QStringLiteral("+7"),
        QStringLiteral("a")};
    if (dice.chance(3))
        return QString(300, QChar(u'ж'));
    QString text;
    const int n = dice.below(3) + 1;
    for (int i = 0; i < n; ++i)
        text += dice.oneOf(pieces);
    return text;
}

// The controls of the given windows that a user could reach now: enabled, visible, named
// (not Qt's own inner parts), of a kind that takes clicks or keys, and not excluded.
inline QList<QWidget *> reachable(const QList<QWidget *> &windows, const QList<QWidget *> &excluded)
{
    QList<QWidget *> found;
    for (QWidget *window : windows) {
        if (window == nullptr || !window->isVisible())
            continue;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (excluded.contains(w) || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (!w->isVisible() || !w->isEnabled() || w->window() != window)
                continue;
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                qobject_cast<QAbstractItemView *>(w) || qobject_cast<QComboBox *>(w))
                found << w;
        }
    }
    return found;
}

inline const QList<Qt::Key> &someKeys()
{
    static const QList<Qt::Key> keys = {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Up,
        Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_A, Qt::Key_5, Qt::Key_F2};
    return keys;
}

// One thing a user does with the control: a click, a row chosen, a text typed, a key.
inline QString act(QWidget *w, Dice &dice)
{
    const QString name = w->objectName();
    if (dice.chance(12)) {
        const Qt::Key key = dice.oneOf(someKeys());
        QTest::keyClick(w, key);
        return QStringLiteral("key %1 on %2").arg(int(key), 0, 16).arg(name);
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        QTest::mouseClick(edit, Qt::LeftButton);
        if (dice.chance(30)) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
        }
        const QString text = someText(dice);
        if (text.size() > 20)
            edit->insert(text); // pasted
        else
            typeText(edit, text);
        return QStringLiteral("typed \"%1\" into %2").arg(text.left(20), name);
    }
    if (auto *list = qobject_cast<QListWidget *>(w)) {
        if (list->count() == 0) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton);
            return QStringLiteral("clicked empty %1").arg(name);
        }
        const int row = dice.below(list->count());
        QListWidgetItem *item = list->item(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        if (dice.chance(60))
            QTest::keyClick(list, Qt::Key_Space); // ticks or unticks the line
        return QStringLiteral("line %1 of %2").arg(row).arg(name);
    }
    if (auto *tree = qobject_cast<QTreeView *>(w)) {
        // The top-level entries through the view's model, whichever kind of tree it is.
        const int entries = tree->model() ? tree->model()->rowCount(tree->rootIndex()) : 0;
        if (entries == 0 || dice.chance(10)) {
            QTest::keyClick(tree, dice.chance(50) ? Qt::Key_Down : Qt::Key_Up);
            return QStringLiteral("arrow key in %1").arg(name);
        }
        const int row = dice.below(entries);
        const QModelIndex entry = tree->model()->index(row, 0, tree->rootIndex());
        tree->scrollTo(entry);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(entry).center());
        return QStringLiteral("entry %1 of %2").arg(row).arg(name);
    }
    if (auto *table = qobject_cast<QTableWidget *>(w)) {
        if (table->rowCount() == 0) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton);
            return QStringLiteral("clicked empty %1").arg(name);
        }
        const int row = dice.below(table->rowCount());
        const int column = dice.below(table->columnCount());
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, column)).center());
        return QStringLiteral("cell %1,%2 of %3").arg(row).arg(column).arg(name);
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // The keyboard chooses without the drop-down list, which would grab the input.
        QTest::keyClick(combo, dice.chance(70) ? Qt::Key_Down : Qt::Key_Up);
        return QStringLiteral("chose %1 in %2").arg(combo->currentIndex()).arg(name);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        QTest::mouseClick(button, Qt::LeftButton);
        return QStringLiteral("clicked %1").arg(name);
    }
    return QStringLiteral("nothing to do with %1").arg(name);
}

// The hostile files of the fixtures and seeds copied into dir (a save of an opened file must
// never reach the originals), then a folder and a named pipe named as tests: the file
// dialog's answers both walks start from.
inline QList<std::optional<QString>> hostileAnswers(const QDir &dir)
{
    QList<std::optional<QString>> answers;
    for (const auto &[label, path] : hostile::files()) {
        const QString copy = dir.absoluteFilePath(QString(label).replace(QLatin1Char('/'), QLatin1Char('-')));
        if (!QFile::copy(path, copy) || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
            qFatal("cannot copy %s", qPrintable(path));
        answers << copy;
    }
    return answers;
}

inline QList<std::optional<QString>> unopenableAnswers(const QDir &dir)
{
    const QString pipe = dir.absoluteFilePath(QStringLiteral("pipe.tst"));
    if (!dir.mkdir(QStringLiteral("folder.tst")))
        qFatal("cannot make a folder in %s", qPrintable(dir.path()));
#ifndef Q_OS_WIN
    // Windows has no named pipes among its files: there the walk gets one more missing file.
    if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0)
        qFatal("cannot make a pipe in %s", qPrintable(dir.path()));
#endif
    return {dir.absoluteFilePath(QStringLiteral("folder.tst")), pipe};
}

// What the walk needs of a program: the hooks' answers before a step, the step, a drive for
// the modal windows of its own that a step brings up, and the checks after it.
class Walker
{
public:
    virtual ~Walker() = default;
    virtual void queueAnswers() = 0;
    virtual void takeStep() = 0;
    // Answers a modal window of the program's own from inside its loop; false for a window it
    // does not know, which fails the walk.
    virtual bool driveModal(QWidget *) { return false; }
    // The program as it must be after the step, given the boxes the step asked for.
    virtual void verifyStep(const QList<platform::Prompts::Shown> &shown) = 0;
};

// Walks the steps, counting the modal windows driven. On a failure the walk stops with the
// last steps printed.
inline void walkThrough(Walker &walker, Dice &dice, int steps, int &driven)
{
    driven = 0;
    for (int step = 0; step < steps; ++step) {
        dice.nextStep();
        walker.queueAnswers();
        QStringList unknown;
        const std::shared_ptr<ModalClaim> claim = onNextModal([&](QWidget *modal) {
            if (walker.driveModal(modal))
                ++driven;
            else
                unknown << modal::describe(modal) + QStringLiteral(" (%1)").arg(modal->metaObject()->className());
        });
        walker.takeStep();
        claim->withdraw();
        const QList<platform::Prompts::Shown> shown = platform::Prompts::takeShownMessages();
        platform::Prompts::resetForTesting();
        platform::FileDialog::resetForTesting();
        if (claim->leftOpen)
            unknown << QStringLiteral("left open: ") + claim->caption;
        unknown << unexpectedModals();
        WALK_VERIFY(dice, unknown.isEmpty(), unknown.join(QStringLiteral(", ")));
        walker.verifyStep(shown);
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace walk
