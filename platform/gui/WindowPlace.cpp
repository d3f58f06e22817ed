#include "platform/gui/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

QPoint centredPosition(QSize size, const QRect &area, Centring centring)
{
    QPoint corner = area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    if (centring == Centring::NotBeforeOrigin)
        corner = QPoint(std::max(0, corner.x()), std::max(0, corner.y()));
    return corner;
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->setGeometry(QRect(centredPosition(window->size(), screen->availableGeometry()), window->size()));
}

void centreOver(QWidget *window, const QWidget *over, Centring centring)
{
    const QSize outer = window->isVisible() ? window->frameGeometry().size()
                                            : window->size() + (over->frameGeometry().size() - over->geometry().size());
    window->move(centredPosition(outer, over->frameGeometry(), centring));
}

} // namespace platform
