// Renders one SVG into a JPEG or PNG of a given pixel size.
//
//   render <in.svg> <out.jpg|out.png> <width> <height> [--quality N] [--no-black]
//
// JPEGs get a white ground (they have no alpha); PNGs keep transparency.
// --no-black is for pictures shown in the runner's colour-keyed splash window,
// where pure black (0,0,0) pixels are see-through: the encoded file is decoded
// again and, while any pure black pixel survives the compression, the colours
// are lifted slightly off black and the picture is encoded anew.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: render <in.svg> <out.jpg|out.png> <width> <height> [--quality N] [--no-black]\n");
    return 2;
}

qsizetype countPureBlack(const QImage &img)
{
    qsizetype n = 0;
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        auto line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0xffffff) == 0)
                ++n;
    }
    return n;
}

// Maps 0..255 to floor..255 on every channel, keeping the look but leaving no zero.
QImage lifted(const QImage &src, int floor)
{
    QImage out = src.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            auto f = [floor](int c) { return floor + c * (255 - floor) / 255; };
            const QRgb p = line[x];
            line[x] = qRgb(f(qRed(p)), f(qGreen(p)), f(qBlue(p)));
        }
    }
    return out;
}

QByteArray encode(const QImage &img, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, format, quality))
        return {};
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    // A GUI application object gives the SVG renderer fonts and the image writers their plugins.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5)
        return usage();
    const QString in = args[1], out = args[2];
    bool okW = false, okH = false;
    const int w = args[3].toInt(&okW), h = args[4].toInt(&okH);
    if (!okW || !okH || w <= 0 || h <= 0)
        return usage();
    int quality = 85;
    bool noBlack = false;
    for (int i = 5; i < args.size(); ++i) {
        if (args[i] == "--quality" && i + 1 < args.size())
            quality = args[++i].toInt();
        else if (args[i] == "--no-black")
            noBlack = true;
        else
            return usage();
    }

    QSvgRenderer svg(in);
    if (!svg.isValid()) {
        std::fprintf(stderr, "render: cannot read %s\n", qPrintable(in));
        return 1;
    }
    const bool jpeg = out.endsWith(".jpg", Qt::CaseInsensitive) || out.endsWith(".jpeg", Qt::CaseInsensitive);
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(jpeg ? Qt::white : Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        svg.render(&p, QRectF(0, 0, w, h));
    }

    QByteArray bytes;
    if (jpeg) {
        QImage rgb = img.convertToFormat(QImage::Format_RGB32);
        bytes = encode(rgb, "JPEG", quality);
        for (int floor = 4; noBlack && floor <= 64; floor += 4) {
            const qsizetype black = countPureBlack(QImage::fromData(bytes, "JPEG"));
            if (black == 0)
                break;
            std::fprintf(stderr, "render: %s: %lld pure black pixels, lifting colours to %d\n", qPrintable(out),
                static_cast<long long>(black), floor);
            bytes = encode(lifted(rgb, floor), "JPEG", quality);
        }
        if (noBlack && countPureBlack(QImage::fromData(bytes, "JPEG")) != 0) {
            std::fprintf(stderr, "render: %s still has pure black pixels\n", qPrintable(out));
            return 1;
        }
    } else {
        bytes = encode(img.convertToFormat(QImage::Format_ARGB32), "PNG", -1);
    }
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "render: cannot encode %s\n", qPrintable(out));
        return 1;
    }
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "render: cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s  %dx%d  %lld bytes\n", qPrintable(out), w, h, static_cast<long long>(bytes.size()));
    return 0;
}
