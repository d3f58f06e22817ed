#include "platform/gui/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace platform {
namespace {

// Qt's styles draw a bar's item highlighted only while its menu is open; the bar has the
// keyboard focus only while the keyboard moves in it.
class KeyboardHighlightStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(
        ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element == CE_MenuBarItem && item && (item->state & State_Selected) && widget && widget->hasFocus()) {
            QStyleOptionMenuItem highlighted = *item;
            highlighted.state |= State_Sunken;
            QProxyStyle::drawControl(element, &highlighted, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void MainMenu::install(QMenuBar *bar)
{
    new MainMenu(bar);
}

MainMenu::MainMenu(QMenuBar *bar) : QObject(bar), m_bar(bar)
{
    // A style of the application's kind of its own: a proxy owns the style it draws with.
    auto *style = new KeyboardHighlightStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(bar);
    bar->setStyle(style);
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    connect(f10, &QShortcut::activated, this, &MainMenu::tapAlt);
    bar->installEventFilter(this);
    for (QAction *item : bar->actions())
        if (QMenu *menu = item->menu())
            menu->installEventFilter(this);
    // Whichever way the bar took the keys (Alt, or an arrow key out of an open menu), they
    // go back to where they were.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now == m_bar && old && old != m_bar && old->window() == m_bar->window())
            m_focusBefore = old;
    });
}

QAction *MainMenu::highlightedCommand() const
{
    QAction *item = m_bar->activeAction();
    if (!item || item->menu() || !item->isEnabled() || qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        return nullptr;
    return item;
}

bool MainMenu::overMenus(QPoint globalPos) const
{
    if (m_bar->rect().contains(m_bar->mapFromGlobal(globalPos)))
        return true;
    for (QAction *item : m_bar->actions())
        if (QMenu *menu = item->menu(); menu && menu->isVisible() && menu->geometry().contains(globalPos))
            return true;
    return false;
}

bool MainMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *menu = qobject_cast<QMenu *>(watched)) {
        // Qt's menu drops its highlight when the pointer moves outside it.
        return event->type() == QEvent::MouseMove && menu->isVisible() &&
               !overMenus(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
    }
    if (watched != m_bar) {
        // While a command item is highlighted: a click anywhere else ends the highlight.
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && !qobject_cast<QMenu *>(watched))
            leave();
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QAction *item = highlightedCommand();
        if (item && m_bar->hasFocus() &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Down)) {
            leave();
            item->trigger();
            return true;
        }
        // The bar moves its highlight first, and closes or opens menus.
        QMetaObject::invokeMethod(this, &MainMenu::afterKey, Qt::QueuedConnection);
        break;
    }
    case QEvent::Leave:
        // Qt drops a command item's highlight when the pointer leaves the bar; one that the
        // keyboard highlighted stays, as a menu opened from the keyboard does.
        if (m_holdsKeys && highlightedCommand())
            return true;
        break;
    case QEvent::FocusOut:
        if (m_holdsKeys && m_bar->isVisible() && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            leave();
        break;
    default:
        break;
    }
    return false;
}

void MainMenu::afterKey()
{
    if (highlightedCommand())
        takeKeys();
    else if (!m_bar->activeAction())
        giveBackKeys();
}

void MainMenu::takeKeys()
{
    if (!m_bar->isVisible())
        return;
    if (!m_holdsKeys) {
        m_holdsKeys = true;
        qApp->installEventFilter(this);
    }
    if (!m_bar->hasFocus())
        m_bar->setFocus(Qt::MenuBarFocusReason);
}

void MainMenu::leave()
{
    // The bar's own way out of its highlight.
    if (m_bar->activeAction()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(m_bar, &escape);
    }
    giveBackKeys();
}

void MainMenu::giveBackKeys()
{
    if (m_holdsKeys) {
        m_holdsKeys = false;
        qApp->removeEventFilter(this);
    }
    // A bar without a highlight keeps no keys.
    if (m_bar->window()->focusWidget() == m_bar) {
        if (m_focusBefore)
            m_focusBefore->setFocus(Qt::MenuBarFocusReason);
        else
            m_bar->clearFocus();
    }
}

void MainMenu::tapAlt()
{
    if (!m_bar->isVisible())
        return;
    // The bar watches its window for Alt pressed alone (a shortcut override, as Qt asks before a
    // key press; the modifiers held before it) and released: it then takes or gives back the keys.
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(m_bar->window(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(m_bar->window(), &release);
}

} // namespace platform
