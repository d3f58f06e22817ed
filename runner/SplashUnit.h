#pragma once

#include <QBitmap>
#include <QWidget>

#include <memory>

namespace runner {

namespace Ui {
class TSplashForm;
}

// The greeting shown while the program starts. It is colour-keyed: its pure black pixels,
// in its pictures too, are see-through.
class TSplashForm : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSplashForm)
public:
    explicit TSplashForm(QWidget *parent = nullptr);
    ~TSplashForm() override;

    // Renders the window as it looks and masks out its pure black pixels.
    void applyColourKey();
    // Everything of the rendered window but its pure black pixels.
    static QBitmap colourKeyMask(const QImage &rendered);

private:
    std::unique_ptr<Ui::TSplashForm> ui;
};

} // namespace runner
