#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;
class QWidget;

namespace platform {

// A menu bar that behaves as desktops' main menus do, where Qt's differs: F10 does what Alt does;
// an item reached from the keyboard is drawn highlighted, and one without entries runs on Enter,
// Space or Down; a pointer wandering off an open menu leaves its highlight (and hint) alone.
class MainMenu : public QObject
{
    Q_OBJECT
public:
    // Gives bar this behaviour for its whole life, for the menus it holds now.
    static void install(QMenuBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MainMenu(QMenuBar *bar);

    // The bar's highlighted item when it has no entries and no menu is open.
    QAction *highlightedCommand() const;
    bool overMenus(QPoint globalPos) const;
    // After the bar handled a key: a command item it highlighted takes the keys.
    void afterKey();
    void takeKeys();
    // Ends the bar's highlight and gives the keys back.
    void leave();
    void giveBackKeys();
    // What a tap of Alt tells the bar.
    void tapAlt();

    QMenuBar *m_bar;
    // While a command item highlighted from the keyboard holds the keys.
    bool m_holdsKeys = false;
    // The control of the bar's window that had the keys before the bar.
    QPointer<QWidget> m_focusBefore;
};

} // namespace platform
