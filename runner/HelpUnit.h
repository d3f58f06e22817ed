#pragma once

#include <QWidget>

#include <memory>

namespace runner {

namespace Ui {
class THelpForm;
}

// The help window: a fixed text on how to use the program, shown modelessly beside the main
// window as often as asked. Closing it, by "OK" or by its title bar, only hides it.
class THelpForm : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(THelpForm)
public:
    explicit THelpForm(QWidget *parent = nullptr);
    ~THelpForm() override;

    // Shows the window and brings it to the front. The first time it is centred over
    // mainWindow's outer rectangle (left and top kept at 0 or more); afterwards it opens
    // where it was left.
    void showOver(const QWidget *mainWindow);

    // OK: closes (hides) the window.
    void BitBtn1Click(QObject *Sender);

private:
    std::unique_ptr<Ui::THelpForm> ui;
    bool m_placed = false;
};

} // namespace runner
