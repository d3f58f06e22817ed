#include "platform/gui/PictureBox.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

// After <cstdio>: libjpeg's header uses FILE and size_t without including what declares them.
#include <jpeglib.h>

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

struct JpegFailure
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegFailure *>(info->err)->jump, 1);
}

// A picture that cannot be read shows as nothing, as with Qt's reader: no message.
void jpegQuiet(j_common_ptr, int)
{
}

// Decodes the top-left part of a JPEG into image, the columns right of it left out. False when
// libjpeg cannot, and image is then to be dropped. libjpeg reports its errors by a long jump
// back to here: nothing in this frame has a destructor to skip, and image is the caller's.
bool readJpegTopLeft(const QByteArray &data, QSize visible, QImage &image)
{
#if !defined(JCS_ALPHA_EXTENSIONS) || LIBJPEG_TURBO_VERSION_NUMBER < 1005000
    // A libjpeg without libjpeg-turbo's cropping and pixel layouts: Qt's reader does it all.
    Q_UNUSED(data);
    Q_UNUSED(visible);
    Q_UNUSED(image);
    return false;
#else
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFailed;
    failure.manager.emit_message = jpegQuiet;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(
        &info, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Colour pictures only, as ours are: the others go to Qt's reader, which knows their forms.
    if (info.jpeg_color_space != JCS_YCbCr || info.num_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The layout of QImage::Format_RGB32, with its alpha byte set.
    info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&info);
    const JDIMENSION height = std::min<JDIMENSION>(JDIMENSION(visible.height()), info.output_height);
    // One column more than shows, where there is one, so the last shown column is smoothed
    // with its neighbour as in a decode of whole rows; libjpeg widens the crop to its blocks.
    JDIMENSION left = 0;
    JDIMENSION width = std::min<JDIMENSION>(JDIMENSION(visible.width()) + 1, info.output_width);
    jpeg_crop_scanline(&info, &left, &width);
    image = QImage(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
#endif
}

// Decodes the picture of reader to fill exactly shown (device-independent pixels).
QImage decodeAt(QImageReader &reader, QSize natural, QSize shown, qreal devicePixelRatio)
{
    if (shown.isEmpty())
        return {};
    // Decode at device pixels so the picture stays sharp on a high-density screen, but
    // never beyond the picture's own pixels.
    const QSize device = (QSizeF(shown) * devicePixelRatio).toSize().boundedTo(natural);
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
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        QImage image;
        if (data.startsWith("\xFF\xD8") && readJpegTopLeft(data, visible, image))
            return image.copy(0, 0, std::min(visible.width(), image.width()), image.height());
    }
    QImageReader reader(fileName);
    reader.setClipRect(QRect(QPoint(0, 0), visible.boundedTo(reader.size())));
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
    // Decoded at exactly the target size, and kept for it: compared by the pixmap's own size,
    // a size rounded one pixel off (fitting the fitted size again, or a device pixel ratio)
    // would decode the picture anew at every paint.
    if (m_pixmap.isNull() || m_decodedFor != target.size() || m_decodedAtRatio != dpr) {
        QImageReader reader(m_source);
        m_pixmap = QPixmap::fromImage(decodeAt(reader, m_naturalSize, target.size(), dpr));
        m_decodedFor = target.size();
        m_decodedAtRatio = dpr;
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), m_pixmap);
}

} // namespace platform
