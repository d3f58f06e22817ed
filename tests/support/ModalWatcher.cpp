/*
 * Polls for the application's active modal window and matches it against the pending claims in the
 * order they were made. modal::claim queues an action with a predicate and returns a shared
 * ModalClaim; the guard's timer, firing inside the window's own event loop, gives the window to
 * the first claim that wants it, fills in that record and runs the action. A window nobody claimed
 * inside a running loop is recorded, closed and fails the test. endTest settles and empties both
 * lists between test functions, and its first call creates the guard.
 */
#include "support/ModalWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Pending
{
    modal::Act act;
    modal::Wanted wanted;
    std::shared_ptr<ModalClaim> claim;
    QString where;
};

// QFAIL returns from this function only, so the caller carries on after the failure is recorded.
void fail(const QString &message)
{
    // In UTF-8 on every system: Windows' ANSI code page would turn a Russian caption into "?".
    QFAIL(qUtf8Printable(message));
}

// One per test program, living as long as the application. It looks for a new modal window
// every few milliseconds, from whatever event loop runs; while an action runs in a window's
// loop a timer of that level looks on (a timer does not fire again inside its own slot).
class Guard : public QObject
{
public:
    static Guard *instance()
    {
        // The guard is a child of qApp and dies with it; the QPointer then turns null, so a later
        // application gets a new guard. Under a plain QCoreApplication the result is null.
        static QPointer<Guard> guard;
        if (!guard && qobject_cast<QApplication *>(QCoreApplication::instance()))
            guard = new Guard(qApp);
        return guard;
    }

    QList<Pending> pending;
    QStringList unexpected;

private:
    explicit Guard(QObject *parent) : QObject(parent) { startLevel(&m_timer); }

    void startLevel(QTimer *timer)
    {
        timer->setInterval(5);
        connect(timer, &QTimer::timeout, this, &Guard::look);
        timer->start();
    }

    void look()
    {
        QWidget *window = QApplication::activeModalWidget();
        // A window being acted on is still the active modal one, so the nested timer must pass
        // over it or it would use up the next claim.
        if (window == nullptr || !window->isVisible() || m_actingOn.contains(window))
            return;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (pending[i].claim->withdrawn) {
                // Stepping back keeps the entry that slides into this place from being skipped:
                // removing entry 0 makes i -1, and the loop's increment returns it to 0.
                pending.removeAt(i--);
                continue;
            }
            if (pending[i].wanted(window)) {
                // Taken off the list before the action runs, since a nested look() may change the
                // list meanwhile and a claim serves one window only.
                const Pending taken = pending.takeAt(i);
                actOn(window, taken);
                return;
            }
        }
        // A modal window the test shows itself runs no loop of its own; the guard takes only
        // those the code under test waits on.
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        // Described before closing, because textOf() reads only labels that are visible.
        const QString seen = modal::describe(window);
        unexpected << seen;
        modal::close(window);
        fail(u"a modal window came up that no step of the test expected: "_s + seen);
    }

    void actOn(QWidget *window, const Pending &taken)
    {
        ModalClaim &claim = *taken.claim;
        // The record is filled before the action, which may close or even delete the window.
        claim.acted = true;
        claim.window = window;
        claim.caption = window->windowTitle();
        claim.text = modal::textOf(window);
        const QPointer<QWidget> guarded(window);
        m_actingOn << guarded;
        QTimer nested;
        startLevel(&nested);
        taken.act(window);
        m_actingOn.removeAll(guarded);
        m_actingOn.removeAll(nullptr);
        if (guarded && guarded->isVisible()) {
            claim.leftOpen = true;
            modal::close(guarded);
        }
    }

    QTimer m_timer;
    QList<QPointer<QWidget>> m_actingOn;
};

} // namespace

namespace modal {

std::shared_ptr<ModalClaim> claim(Act act, Wanted wanted, const std::source_location &where)
{
    auto made = std::make_shared<ModalClaim>();
    Guard *guard = Guard::instance();
    if (guard == nullptr)
        qFatal("onNextModal() needs a QApplication");
    guard->pending.append({std::move(act), std::move(wanted), made,
        u"%1:%2"_s.arg(QString::fromUtf8(where.file_name())).arg(where.line())});
    return made;
}

QStringList unexpected()
{
    Guard *guard = Guard::instance();
    return guard ? guard->unexpected : QStringList();
}

QString textOf(QWidget *window)
{
    QString text;
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        text = box->text();
        // The informative text follows on a line of its own.
        if (!box->informativeText().isEmpty())
            text += u'\n' + box->informativeText();
    } else if (auto *input = qobject_cast<QInputDialog *>(window)) {
        text = input->labelText();
    } else if (auto *files = qobject_cast<QFileDialog *>(window)) {
        text = QDir::toNativeSeparators(files->directory().absolutePath());
    } else {
        QStringList labels;
        for (const QLabel *label : window->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                labels << label->text();
        text = labels.join(u" | "_s);
    }
    return text;
}

QString describe(QWidget *window)
{
    return window->windowTitle() + u": "_s + textOf(window);
}

void close(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

void endTest()
{
    Guard *guard = Guard::instance();
    if (guard == nullptr)
        return;
    QStringList neverCame;
    for (const Pending &p : std::as_const(guard->pending))
        if (!p.claim->withdrawn)
            neverCame << p.where;
    guard->pending.clear();
    guard->unexpected.clear();
    // A test that has already failed gets no second message, since its missing window may just
    // follow from the first failure.
    if (!neverCame.isEmpty() && QTest::currentTestFunction() != nullptr && !QTest::currentTestFailed())
        fail(u"no modal window came for the claim made at "_s + neverCame.join(u", "_s));
}

} // namespace modal
