#include "platform/gui/PictureBox.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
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

// What is asked of libjpeg.
enum class JpegPart {
    Header, // the picture's own size only
    TopLeft, // the top-left part of at most the given size, the columns right of it left out
    Scaled, // the whole picture at libjpeg's nearest scale by eighths not below the given size
};

// Reads a JPEG in memory as Qt's reader does: the same pixels, in QImage::Format_RGB32 with
// its alpha byte set, and for Scaled the same scale by eighths, after which Qt's reader (and
// the caller) smooths the picture to the exact size. False when libjpeg cannot, and image is
// then to be dropped; only colour pictures are decoded (ours are), any other is left to Qt's
// reader, which knows their forms. libjpeg reports its errors by a long jump back to here:
// nothing in this frame has a destructor to skip, and natural and image are the caller's.
bool readJpeg(const QByteArray &data, JpegPart part, QSize size, QSize &natural, QImage &image)
{
#if !defined(JCS_ALPHA_EXTENSIONS) || LIBJPEG_TURBO_VERSION_NUMBER < 1005000
    // A libjpeg without libjpeg-turbo's cropping and pixel layouts: Qt's reader does it all.
    Q_UNUSED(data);
    Q_UNUSED(part);
    Q_UNUSED(size);
    Q_UNUSED(natural);
    Q_UNUSED(image);
    return false;
#else
    if (!data.startsWith("\xFF\xD8"))
        return false;
    // Zeroed, so that a failure inside jpeg_create_decompress leaves nothing for
    // jpeg_destroy_decompress to free.
    jpeg_decompress_struct info{};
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
    natural = QSize(int(info.image_width), int(info.image_height));
    if (part == JpegPart::Header || info.jpeg_color_space != JCS_YCbCr || info.num_components != 3) {
        jpeg_destroy_decompress(&info);
        return part == JpegPart::Header;
    }
    // The layout of QImage::Format_RGB32, with its alpha byte set.
    info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    if (part == JpegPart::Scaled && !size.isEmpty()) {
        // Down by eighths to the nearest size not below the one wanted, as Qt's reader scales.
        const double factor =
            std::min(double(info.image_width) / size.width(), double(info.image_height) / size.height());
        info.scale_num = std::clamp(int(std::ceil(8 / factor)), 1, 8);
        info.scale_denom = 8;
    }
    jpeg_calc_output_dimensions(&info);
    JDIMENSION width = info.output_width;
    JDIMENSION height = info.output_height;
    if (part == JpegPart::TopLeft) {
        height = std::min<JDIMENSION>(JDIMENSION(size.height()), height);
        width = std::min<JDIMENSION>(JDIMENSION(size.width()) + 1, width);
    }
    // No bigger a picture than Qt's reader would make: a header may claim up to 65,500 pixels a
    // side. Left to Qt's reader, which refuses it.
    const int limitMegabytes = QImageReader::allocationLimit();
    if (limitMegabytes > 0 && qint64(width) * height * 4 > qint64(limitMegabytes) * 1024 * 1024) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    if (part == JpegPart::TopLeft) {
        // One column more than shows, where there is one, so the last shown column is smoothed
        // with its neighbour as in a decode of whole rows; libjpeg widens the crop to its blocks.
        JDIMENSION left = 0;
        jpeg_crop_scanline(&info, &left, &width);
    }
    image = QImage(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    // All the rows read, the rest of the file is read to its end as Qt's reader reads it: a
    // damaged marker after the pixels fails it there.
    if (info.output_scanline == info.output_height)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
#endif
}

// The bytes of a picture file: the programs' own pictures are compiled in, and a mapped file
// is read where it lies.
class PictureFile
{
public:
    explicit PictureFile(const QString &fileName) : m_file(fileName)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        if (const uchar *mapped = m_file.map(0, m_file.size()))
            m_bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(m_file.size()));
        else
            m_bytes = m_file.readAll();
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QFile m_file;
    QByteArray m_bytes;
};

// The picture's own size, from its header.
QSize naturalSizeOf(const QString &fileName)
{
    QSize natural;
    QImage unused;
    if (readJpeg(PictureFile(fileName).bytes(), JpegPart::Header, {}, natural, unused))
        return natural;
    return QImageReader(fileName).size();
}

// Decodes the picture file to fill exactly shown (device-independent pixels).
QImage decodeAt(const QString &fileName, QSize natural, QSize shown, qreal devicePixelRatio)
{
    if (shown.isEmpty())
        return {};
    // Decode at device pixels so the picture stays sharp on a high-density screen, but
    // never beyond the picture's own pixels.
    const QSize device = (QSizeF(shown) * devicePixelRatio).toSize().boundedTo(natural);
    QImage image;
    QSize read;
    if (readJpeg(PictureFile(fileName).bytes(), JpegPart::Scaled, device, read, image)) {
        if (image.size() != device)
            image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        QImageReader reader(fileName);
        if (device != natural)
            reader.setScaledSize(device);
        image = reader.read();
    }
    image.setDevicePixelRatio(qreal(device.width()) / shown.width());
    return image;
}

} // namespace

QImage loadTopLeft(const QString &fileName, QSize visible)
{
    if (visible.isEmpty())
        return {};
    QImage image;
    QSize natural;
    if (readJpeg(PictureFile(fileName).bytes(), JpegPart::TopLeft, visible, natural, image))
        return image.copy(0, 0, std::min(visible.width(), image.width()), image.height());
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
    m_naturalSize = naturalSizeOf(fileName);
    m_partSource.clear();
    m_partSize = {};
    m_pixmap = {};
    update();
}

void PictureBox::setPartSource(const QString &fileName)
{
    m_partSource = fileName;
    m_partSize = fileName.isEmpty() ? QSize() : naturalSizeOf(fileName);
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
        if (m_pixmap.isNull() || m_pixmap.size() != visible) {
            const bool inPart = visible.width() < m_partSize.width() && visible.height() < m_partSize.height();
            m_pixmap = QPixmap::fromImage(loadTopLeft(inPart ? m_partSource : m_source, visible));
        }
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
        m_pixmap = QPixmap::fromImage(decodeAt(m_source, m_naturalSize, target.size(), dpr));
        m_decodedFor = target.size();
        m_decodedAtRatio = dpr;
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), m_pixmap);
}

} // namespace platform
