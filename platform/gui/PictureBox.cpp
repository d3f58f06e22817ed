#include "platform/gui/PictureBox.h"

#include <QImageReader>
#include <QPainter>

namespace platform {

QSize fittedSize(QSize naturalSize, QSize box)
{
    if (naturalSize.isEmpty() || box.isEmpty())
        return {};
    if (naturalSize.width() <= box.width() && naturalSize.height() <= box.height())
        return naturalSize;
    return naturalSize.scaled(box, Qt::KeepAspectRatio);
}

namespace {

// Decodes the picture file to fill exactly shown (device-independent pixels).
QImage decodeAt(const QString &fileName, QSize natural, QSize shown, qreal devicePixelRatio)
{
    if (shown.isEmpty())
        return {};
    // Device pixels keep the picture sharp on a high-density screen, but never beyond its own.
    const QSize device = (QSizeF(shown) * devicePixelRatio).toSize().boundedTo(natural);
    QImageReader reader(fileName);
    if (device != natural)
        reader.setScaledSize(device);
    QImage image = reader.read();
    image.setDevicePixelRatio(qreal(device.width()) / shown.width());
    return image;
}

} // namespace

QImage loadTopLeft(const QString &fileName, QSize visible)
{
    if (visible.isEmpty())
        return {};
    QImageReader reader(fileName);
    const QSize natural = reader.size();
    if (natural.isEmpty())
        return {};
    reader.setClipRect(QRect(QPoint(0, 0), visible.boundedTo(natural)));
    return reader.read();
}

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
}

void PictureBox::setSource(const QString &fileName)
{
    m_source = fileName;
    m_naturalSize = QImageReader(fileName).size();
    m_pixmap = {};
    update();
}

void PictureBox::setPlacement(Placement placement)
{
    m_placement = placement;
    m_pixmap = {};
    update();
}

QRect PictureBox::pictureRect() const
{
    if (m_placement == NaturalTopLeft)
        return QRect(QPoint(0, 0), m_naturalSize);
    const QSize shown = fittedSize(m_naturalSize, size());
    if (m_placement == ShrinkCentred)
        return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    return QRect(QPoint(0, 0), shown);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_source.isEmpty())
        return;
    if (m_placement == NaturalTopLeft) {
        // Drawn at its own size and cut off at the box: decode only the part that shows.
        const QSize visible = m_naturalSize.boundedTo(size());
        if (visible.isEmpty())
            return;
        if (m_pixmap.isNull() || m_pixmap.size() != visible)
            m_pixmap = QPixmap::fromImage(loadTopLeft(m_source, visible));
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_pixmap);
        return;
    }
    const QRect target = pictureRect();
    if (target.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    // Kept for exactly the target size: compared by the pixmap's own size, one rounded a pixel
    // off would decode the picture anew at every paint.
    if (m_pixmap.isNull() || m_decodedFor != target.size() || m_decodedAtRatio != dpr) {
        m_pixmap = QPixmap::fromImage(decodeAt(m_source, m_naturalSize, target.size(), dpr));
        m_decodedFor = target.size();
        m_decodedAtRatio = dpr;
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), m_pixmap);
}

} // namespace platform
