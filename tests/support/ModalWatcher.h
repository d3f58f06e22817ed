#pragma once

// The tests' one way to act on a real modal window (message box, input box, file dialog or
// one of the programs' own dialogs) from inside its event loop, and the guard that fails a
// test at once, naming the window's caption and text, when a modal window comes up that no
// step of the test claimed. The guard runs for every test derived from TestCase.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <source_location>
#include <type_traits>

// What a claim saw of the window it acted on.
struct ModalClaim
{
    bool acted = false; // the action ran on a modal window
    bool leftOpen = false; // the action did not close the window, so the guard did
    QPointer<QWidget> window; // the window acted on, while it exists
    QString caption; // its caption and text as it came up
    QString text;
    bool withdrawn = false;

    // No window is wanted any more (for a step that may or may not bring one up); a claim
    // neither used nor withdrawn when the test function ends fails it.
    void withdraw() { withdrawn = true; }
};

namespace modal {

using Act = std::function<void(QWidget *)>;
using Wanted = std::function<bool(QWidget *)>;

std::shared_ptr<ModalClaim> claim(Act act, Wanted wanted, const std::source_location &where);

// The windows the guard found unclaimed in this test function, each "caption: text".
QStringList unexpected();

// The text a modal window shows: a message box's text, an input box's prompt, a file
// dialog's folder, another window's labels; describe() puts its caption before it.
QString textOf(QWidget *window);
QString describe(QWidget *window);

// Closes it as its title bar's close button would, rejecting a dialog.
void close(QWidget *window);

// TestCase's reset between test functions: starts the guard, fails the test for a claim no
// window came for, and forgets what was seen.
void endTest();

} // namespace modal

// Acts on the next modal window of type Window that comes up (and of which wanted holds),
// from inside its event loop; whatever act leaves open is closed. Claims are served in the
// order made, each once; a window over one being acted on goes to the next claim.
template <typename Window = QWidget>
std::shared_ptr<ModalClaim> onNextModal(std::type_identity_t<std::function<void(Window *)>> act,
    std::type_identity_t<std::function<bool(Window *)>> wanted = {},
    const std::source_location &where = std::source_location::current())
{
    return modal::claim([act = std::move(act)](QWidget *w) { act(qobject_cast<Window *>(w)); },
        [wanted = std::move(wanted)](QWidget *w) {
            auto *window = qobject_cast<Window *>(w);
            return window != nullptr && (!wanted || wanted(window));
        },
        where);
}

// The unclaimed windows the guard has closed in this test function, "caption: text" each.
inline QStringList unexpectedModals()
{
    return modal::unexpected();
}
