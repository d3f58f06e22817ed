#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;
class QWidget;

namespace platform {

// A menu bar that behaves as the platform's main menu, where Qt's differs:
// - F10 does what Alt does: the bar takes the keys with its first item highlighted, or gives
//   them back.
// - An item highlighted from the keyboard is drawn as the item of an open menu is.
// - An item of the bar itself without entries, highlighted from the keyboard (an arrow key
//   from an open menu, or after Alt), takes the keys: Enter, Space or Down runs it as a click
//   does; Esc, a click elsewhere or another window ends the highlight. The keyboard focus
//   then goes back to the control that had it.
// - While a menu is open, the pointer passing outside the menus and the bar leaves the
//   highlighted item, and so its hint, as it was.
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
