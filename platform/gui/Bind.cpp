#include "platform/gui/Bind.h"

#include "platform/gui/Application.h"

namespace platform {
namespace {

class EventBinding : public QObject
{
public:
    EventBinding(QObject *watched, QEvent::Type type, std::function<void(QEvent *)> handler, bool refusable = false)
        : QObject(watched)
        , m_type(type)
        , m_handler(std::move(handler))
        , m_refusable(refusable)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent() || event->type() != m_type)
            return false;
        if (!m_refusable) {
            runHandler([&] { m_handler(event); });
            return false;
        }
        event->accept();
        bool failed = true;
        runHandler([&] {
            m_handler(event);
            failed = false;
        });
        if (failed)
            event->ignore();
        // A refused event is kept from the widget, whose own handler would accept it again.
        return !event->isAccepted();
    }

private:
    QEvent::Type m_type;
    std::function<void(QEvent *)> m_handler;
    bool m_refusable;
};

} // namespace

void runHandler(const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        reportCurrentException();
    }
}

QObject *bindEvent(QObject *watched, QEvent::Type type, std::function<void(QEvent *)> handler)
{
    return new EventBinding(watched, type, std::move(handler));
}

QObject *bindRefusableEvent(QObject *watched, QEvent::Type type, std::function<void(QEvent *)> handler)
{
    return new EventBinding(watched, type, std::move(handler), true);
}

} // namespace platform
