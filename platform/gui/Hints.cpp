#include "platform/gui/Hints.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

HintRoute::HintRoute(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

HintRoute *HintRoute::instance()
{
    static QPointer<HintRoute> route;
    if (!route)
        route = new HintRoute(qApp);
    return route;
}

QString HintRoute::hintOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty())
            return w->toolTip();
        if (w->isWindow())
            break;
    }
    return {};
}

void HintRoute::setHint(const QString &hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    emit hintChanged(m_hint);
}

// While a menu is open, or a menu bar has a title highlighted, the hint is that of the
// highlighted item, which menus and menu bars tell through status tip events.
bool HintRoute::menuHighlighted() const
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget()) || (m_menuBar && m_menuBar->activeAction());
}

void HintRoute::pointerAt(QPoint globalPos)
{
    // The pointer passing over the tool bar or the picture does not replace it.
    if (menuHighlighted())
        return;
    QWidget *widget = QApplication::widgetAt(globalPos);
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        // A menu's own area has no hint.
        if (qobject_cast<QMenu *>(w))
            return;
        // A title under the pointer that the bar has not highlighted yet.
        if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            const QAction *title = bar->actionAt(bar->mapFromGlobal(globalPos));
            setHint(title ? title->statusTip() : QString());
            return;
        }
        if (w->isWindow())
            break;
    }
    setHint(hintOf(widget));
}

bool HintRoute::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        // A menu's items tell theirs to the menu bar that opened it, or to the menu itself;
        // a closed menu has no highlight to tell (it drops one as the pointer moves on).
        if (auto *bar = qobject_cast<QMenuBar *>(watched)) {
            m_menuBar = bar;
            setHint(static_cast<QStatusTipEvent *>(event)->tip());
        } else if (auto *menu = qobject_cast<QMenu *>(watched); menu && menu->isVisible()) {
            setHint(static_cast<QStatusTipEvent *>(event)->tip());
        }
        break;
    case QEvent::Enter:
        if (watched->isWidgetType())
            pointerAt(static_cast<QEnterEvent *>(event)->globalPosition().toPoint());
        break;
    case QEvent::MouseMove:
        // Windows see every move, whatever their widgets' mouse tracking says.
        if (qobject_cast<QWindow *>(watched))
            pointerAt(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        break;
    case QEvent::Leave:
        // Leaving a window for no window of ours: nothing is under the pointer any more.
        if (auto *w = qobject_cast<QWidget *>(watched); w && w->isWindow() && !qobject_cast<QMenu *>(w) &&
                                                        !menuHighlighted() && !QApplication::widgetAt(QCursor::pos()))
            setHint({});
        break;
    default:
        break;
    }
    return false;
}

QString currentHint()
{
    return HintRoute::instance()->currentHint();
}

ApplicationEvents::ApplicationEvents(QObject *parent) : QObject(parent)
{
    connect(HintRoute::instance(), &HintRoute::hintChanged, this, &ApplicationEvents::hint);
}

} // namespace platform
