#pragma once

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace platform {

// Runs an event handler's body. An error escaping it ends the handling of that event and is
// shown in the error box; the program goes on. Qt lets no exception pass its event loop, so
// every handler runs through here.
void runHandler(const std::function<void()> &body);

// Binds a signal of sender to a handler of the form void Handler(QObject *Sender), which
// receives the object that raised the event, as the window's handlers are written.
template <typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection bindHandler(
    Sender *sender, Signal signal, Receiver *receiver, void (Receiver::*handler)(QObject *))
{
    return QObject::connect(
        sender, signal, receiver, [sender, receiver, handler] { runHandler([&] { (receiver->*handler)(sender); }); });
}

// Binds an event of a widget or window (Show, Close, ...) to a handler without overriding
// the window's virtual functions. Returns the filter object, owned by watched.
QObject *bindEvent(QObject *watched, QEvent::Type type, std::function<void(QEvent *)> handler);

// The same for a handler that may refuse the event (a close that the user cancelled): it sets
// the event ignored, and the widget then never sees it. An error escaping it refuses it too.
QObject *bindRefusableEvent(QObject *watched, QEvent::Type type, std::function<void(QEvent *)> handler);

template <typename Receiver>
QObject *bindEvent(QObject *watched, QEvent::Type type, Receiver *receiver, void (Receiver::*handler)(QObject *))
{
    return bindEvent(watched, type, [watched, receiver, handler](QEvent *) { (receiver->*handler)(watched); });
}

} // namespace platform
