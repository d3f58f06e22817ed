#include "SplashUnit.h"

#include "ui_SplashUnit.h"

#include "platform/gui/FormDescription.h"

#include <QImage>

namespace runner {

TSplashForm::TSplashForm(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TSplashForm>())
{
    ui->setupUi(this);
    platform::applyFormDescription(this);
}

TSplashForm::~TSplashForm() = default;

void TSplashForm::applyColourKey()
{
    // Rendered at one image pixel per window pixel, as the mask is in window coordinates.
    QImage rendered(size(), QImage::Format_RGB32);
    rendered.fill(palette().window().color());
    render(&rendered);
    setMask(colourKeyMask(rendered));
}

QBitmap TSplashForm::colourKeyMask(const QImage &rendered)
{
    const QImage image = rendered.convertToFormat(QImage::Format_RGB32);
    // The mask image marks black pixels with index 1, which its colour table makes white:
    // a bitmap's white is "not set", so exactly those pixels fall out of the window.
    return QBitmap::fromImage(image.createMaskFromColor(qRgb(0, 0, 0), Qt::MaskInColor));
}

} // namespace runner
