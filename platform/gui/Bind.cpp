#include "platform/gui/Bind.h"

#include "platform/gui/Application.h"

namespace platform {
namespace {

class EventBinding : public QObject
{
public:
    EventBinding(QObject *watched, QEvent::Type type, std::function<void(QEvent *)> handler)
        : QObject(watched)
        , m_type(type)
        , m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == m_type)
            runHandler([&] { m_handler(event); });
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QEvent *)> m_handler;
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

} // namespace platform
