// Pictures are shrunk to their box keeping proportions, never enlarged, and decoded at the
// size they are shown.

#include "platform/gui/PictureBox.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using platform::PictureBox;

namespace {

// Left half red, right half blue: where each half lands shows how the picture was placed.
QString makePicture(const QTemporaryDir &dir, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::blue);
    painter.end();
    const QString path = dir.filePath(name);
    return image.save(path, nullptr, 95) ? path : QString();
}

// A photograph-like picture: smooth colours and sharp edges in every block, so that any
// difference in decoding shows in the pixels.
QString makePhoto(const QTemporaryDir &dir, const QString &name, QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5) % 256, ((x ^ y) * 3) % 256));
    const QString path = dir.filePath(name);
    return image.convertToFormat(format).save(path, "JPEG", 90) ? path : QString();
}

// What Qt's reader gives for the top-left part of a picture.
QImage clippedByQt(const QString &path, QSize visible)
{
    QImageReader reader(path);
    reader.setClipRect(QRect(QPoint(0, 0), visible.boundedTo(reader.size())));
    return reader.read();
}

// What Qt's reader gives for a picture shrunk into box as PictureBox shrinks it.
QImage shrunkByQt(const QString &path, QSize box)
{
    QImageReader reader(path);
    if (reader.size().isValid())
        reader.setScaledSize(platform::fittedSize(reader.size(), box));
    return reader.read();
}

bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}
bool isBlue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

} // namespace

class TestPictureBox : public QObject
{
    Q_OBJECT

private slots:
    void fittedSize_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("wide into square") << QSize(400, 200) << QSize(200, 200) << QSize(200, 100);
        QTest::newRow("tall into square") << QSize(200, 400) << QSize(100, 100) << QSize(50, 100);
        QTest::newRow("too wide only") << QSize(300, 100) << QSize(150, 400) << QSize(150, 50);
        QTest::newRow("too tall only") << QSize(100, 300) << QSize(400, 150) << QSize(50, 150);
        QTest::newRow("exact") << QSize(400, 200) << QSize(400, 200) << QSize(400, 200);
        QTest::newRow("smaller: not enlarged") << QSize(100, 50) << QSize(400, 400) << QSize(100, 50);
        QTest::newRow("one side fits exactly") << QSize(400, 100) << QSize(400, 400) << QSize(400, 100);
        QTest::newRow("no picture") << QSize() << QSize(100, 100) << QSize();
        QTest::newRow("empty box") << QSize(100, 100) << QSize(0, 0) << QSize();
    }

    void fittedSize()
    {
        QFETCH(QSize, natural);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        QCOMPARE(platform::fittedSize(natural, box), expected);
    }

    void box_decodesAtShownSize_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        for (const char *format : {"jpg", "png"}) {
            QTest::addRow("%s shrunk", format)
                << QString::fromLatin1(format) << QSize(400, 200) << QSize(200, 200) << QSize(200, 100);
            QTest::addRow("%s not enlarged", format)
                << QString::fromLatin1(format) << QSize(100, 50) << QSize(400, 400) << QSize(100, 50);
        }
    }

    void box_decodesAtShownSize()
    {
        QFETCH(QString, format);
        QFETCH(QSize, natural);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        const QString path = makePicture(dir, u"p."_s + format, natural);
        QVERIFY(!path.isEmpty());
        PictureBox picture;
        picture.setSource(path);
        picture.resize(box);
        picture.grab();
        const QImage image = picture.shownPixmap().toImage();
        QCOMPARE(image.size(), expected);
        QCOMPARE(image.devicePixelRatio(), 1.0);
        QVERIFY(isRed(image.pixel(2, expected.height() / 2)));
        QVERIFY(isBlue(image.pixel(expected.width() - 3, expected.height() / 2)));
    }

    void box_missingFile_showsNothing()
    {
        QTemporaryDir dir;
        for (const QString &path : {dir.filePath(u"none.jpg"_s), u":/no/such/picture.jpg"_s}) {
            PictureBox picture;
            picture.setSource(path);
            picture.resize(100, 100);
            picture.grab();
            QVERIFY(picture.shownPixmap().isNull());
            QVERIFY(picture.naturalSize().isEmpty());
        }
    }

    void box_shrinksFromTopLeft_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("jpg") << u"jpg"_s;
        QTest::newRow("png") << u"png"_s;
    }

    void box_shrinksFromTopLeft()
    {
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString path = makePicture(dir, u"p."_s + format, QSize(400, 200));
        PictureBox box;
        box.setSource(path);
        box.resize(200, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.naturalSize(), QSize(400, 200));
        QCOMPARE(box.pictureRect(), QRect(0, 0, 200, 100));

        const QImage shot = box.grab().toImage();
        QCOMPARE(box.shownPixmap().deviceIndependentSize().toSize(), QSize(200, 100));
        QCOMPARE(box.shownPixmap().size(), QSize(200, 100)); // decoded at that size, not at 400x200
        QVERIFY(isRed(shot.pixel(5, 50)));
        QVERIFY(isBlue(shot.pixel(195, 50)));
        QVERIFY(!isRed(shot.pixel(5, 150)) && !isBlue(shot.pixel(195, 150)));

        // A new size of the box decodes the picture again, at the new size.
        box.resize(100, 300);
        box.grab();
        QCOMPARE(box.pictureRect(), QRect(0, 0, 100, 50));
        QCOMPARE(box.shownPixmap().size(), QSize(100, 50));
    }

    void box_decodesOnceAtExactlyItsPictureRect()
    {
        // 170x232 fits 162x225 as 162x221; fitting that again would give 161x221.
        QTemporaryDir dir;
        const QString path = makePicture(dir, u"p.jpg"_s, QSize(170, 232));
        PictureBox box;
        box.setSource(path);
        box.resize(162, 225);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.pictureRect(), QRect(0, 0, 162, 221));
        box.grab();
        QCOMPARE(box.shownPixmap().size(), QSize(162, 221));
        // Painted again at the same size: the decoded picture is kept, not decoded anew.
        const qint64 decoded = box.shownPixmap().cacheKey();
        box.grab();
        box.repaint();
        QCOMPARE(box.shownPixmap().cacheKey(), decoded);
    }

    void box_neverEnlarges()
    {
        QTemporaryDir dir;
        const QString path = makePicture(dir, u"small.png"_s, QSize(100, 50));
        PictureBox box;
        box.setSource(path);
        box.resize(300, 300);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.pictureRect(), QRect(0, 0, 100, 50));
        const QImage shot = box.grab().toImage();
        QCOMPARE(box.shownPixmap().size(), QSize(100, 50));
        QVERIFY(isBlue(shot.pixel(95, 25)));
        QVERIFY(!isBlue(shot.pixel(105, 25)));
    }

    void box_otherPlacements()
    {
        QTemporaryDir dir;
        const QString path = makePicture(dir, u"p.png"_s, QSize(400, 200));
        PictureBox box;
        box.setSource(path);
        box.resize(200, 200);
        box.setPlacement(PictureBox::ShrinkCentred);
        QCOMPARE(box.pictureRect(), QRect(0, 50, 200, 100));
        box.setPlacement(PictureBox::NaturalTopLeft);
        QCOMPARE(box.pictureRect(), QRect(0, 0, 400, 200));
        const QImage shot = box.grab().toImage();
        // Only the left half fits the box, and only that half is decoded: all red.
        QCOMPARE(box.shownPixmap().size(), QSize(200, 200));
        QVERIFY(isRed(shot.pixel(195, 100)));
    }

    // The top-left part is Qt's reader's clip of the picture, for parts of every kind of width
    // (within libjpeg's blocks, on their edge, the whole picture, more than there is).
    void loadTopLeft_givesQtsPixels_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("visible");
        const int colour = int(QImage::Format_RGB32);
        QTest::newRow("part within blocks") << QSize(301, 203) << colour << QSize(97, 61);
        QTest::newRow("part on a block edge") << QSize(301, 203) << colour << QSize(96, 64);
        QTest::newRow("one pixel") << QSize(301, 203) << colour << QSize(1, 1);
        QTest::newRow("the whole picture") << QSize(301, 203) << colour << QSize(301, 203);
        QTest::newRow("more than there is") << QSize(301, 203) << colour << QSize(1000, 50);
        QTest::newRow("all but the last column") << QSize(300, 200) << colour << QSize(299, 200);
        QTest::newRow("grey") << QSize(120, 80) << int(QImage::Format_Grayscale8) << QSize(50, 40);
    }

    void loadTopLeft_givesQtsPixels()
    {
        QFETCH(QSize, natural);
        QFETCH(int, format);
        QFETCH(QSize, visible);
        QTemporaryDir dir;
        const QString path = makePhoto(dir, u"photo.jpg"_s, natural, QImage::Format(format));
        QVERIFY(!path.isEmpty());
        const QImage expected = clippedByQt(path, visible);
        QVERIFY(!expected.isNull());
        const QImage image = platform::loadTopLeft(path, visible);
        QCOMPARE(image.size(), visible.boundedTo(natural));
        QCOMPARE(image.format(), expected.format());
        // Compared pixel by pixel, alpha byte too: a "RGB32" image must hold 0xff there.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y), expected.pixel(x, y));
        if (image.format() == QImage::Format_RGB32)
            QCOMPARE(qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(0))[0]), 255);
    }

    // A JPEG shrunk into its box is what Qt's reader gives at that size (libjpeg's scaling by
    // eighths where it reaches the size, then a smooth scale).
    void box_shrunkJpeg_givesQtsPixels_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("box");
        QTest::newRow("a few pixels smaller, as in the splash") << QSize(170, 232) << QSize(169, 225);
        QTest::newRow("half, by libjpeg alone") << QSize(400, 200) << QSize(200, 200);
        QTest::newRow("an eighth, by libjpeg alone") << QSize(640, 480) << QSize(80, 80);
        QTest::newRow("between eighths, then smoothed") << QSize(301, 203) << QSize(97, 80);
        QTest::newRow("fits: its own size") << QSize(120, 90) << QSize(300, 300);
        QTest::newRow("one pixel") << QSize(301, 203) << QSize(1, 1);
    }

    void box_shrunkJpeg_givesQtsPixels()
    {
        QFETCH(QSize, natural);
        QFETCH(QSize, box);
        QTemporaryDir dir;
        const QString path = makePhoto(dir, u"photo.jpg"_s, natural, QImage::Format_RGB32);
        QVERIFY(!path.isEmpty());
        PictureBox picture;
        picture.setSource(path);
        picture.resize(box);
        picture.grab();
        const QSize shown = platform::fittedSize(natural, box);
        QImageReader reader(path);
        if (shown != natural)
            reader.setScaledSize(shown);
        const QImage expected = reader.read();
        QVERIFY(!expected.isNull());
        const QImage image = picture.shownPixmap().toImage();
        QCOMPARE(image.size(), shown);
        QCOMPARE(image.format(), expected.format());
        QCOMPARE(image, expected);
    }

    // The size is read from the picture's header as Qt's reader reads it, for every kind of
    // file, and nothing for a file that is not a picture.
    void box_naturalSize_isQtsReaders()
    {
        QTemporaryDir dir;
        QFile garbage(dir.filePath(u"garbage.jpg"_s));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray("\xFF\xD8") + QByteArray(500, 'x'));
        garbage.close();
        const QStringList files = {makePhoto(dir, u"colour.jpg"_s, QSize(301, 203), QImage::Format_RGB32),
            makePhoto(dir, u"grey.jpg"_s, QSize(120, 80), QImage::Format_Grayscale8),
            makePicture(dir, u"p.png"_s, QSize(40, 30)), garbage.fileName(), dir.filePath(u"missing.jpg"_s)};
        for (const QString &file : files) {
            PictureBox picture;
            picture.setSource(file);
            QCOMPARE(picture.naturalSize(), QImageReader(file).size());
        }
    }

    // Files that are not whole JPEGs show what Qt's reader makes of them, never a crash.
    void loadTopLeft_damagedFiles()
    {
        QTemporaryDir dir;
        const QString good = makePhoto(dir, u"good.jpg"_s, QSize(200, 100), QImage::Format_RGB32);
        QFile file(good);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        const auto write = [&dir](const QString &name, const QByteArray &data) {
            QFile out(dir.filePath(name));
            return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() ? out.fileName() : QString();
        };
        // Only the start of the JPEG marker, then nothing a reader can make sense of.
        const QString garbage = write(u"garbage.jpg"_s, QByteArray("\xFF\xD8") + QByteArray(500, 'x'));
        QVERIFY(platform::loadTopLeft(garbage, QSize(50, 50)).isNull());
        QVERIFY(platform::loadTopLeft(dir.filePath(u"missing.jpg"_s), QSize(50, 50)).isNull());
        // Cut short: what there is of it, at the size asked for, as a picture of some kind.
        const QString cut = write(u"cut.jpg"_s, bytes.left(bytes.size() / 2));
        const QImage image = platform::loadTopLeft(cut, QSize(150, 80));
        QVERIFY(image.isNull() || image.size() == QSize(150, 80));
        // Shrunk into a box, the cut and the garbage show what Qt's reader makes of them.
        for (const QString &damaged : {cut, garbage}) {
            PictureBox box;
            box.setSource(damaged);
            box.resize(100, 100);
            box.grab();
            QCOMPARE(box.shownPixmap().toImage(), shrunkByQt(damaged, QSize(100, 100)));
        }
    }

    // A JPEG damaged inside, or one whose header claims a size beyond what a picture may take,
    // shows what Qt's reader makes of it, drawn at its own size or shrunk into a box.
    void damagedJpeg_showsWhatQtsReaderMakes_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("cut short") << QByteArray("cut");
        QTest::newRow("data scrambled") << QByteArray("scrambled");
        QTest::newRow("restart markers in the data") << QByteArray("markers");
        QTest::newRow("65,500 pixels a side claimed") << QByteArray("huge");
        QTest::newRow("no pixels claimed") << QByteArray("empty");
    }

    void damagedJpeg_showsWhatQtsReaderMakes()
    {
        QFETCH(QByteArray, damage);
        QTemporaryDir dir;
        QFile file(makePhoto(dir, u"good.jpg"_s, QSize(200, 100), QImage::Format_RGB32));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // The baseline frame's header: FF C0, length, precision, height, width.
        const qsizetype frame = bytes.indexOf("\xFF\xC0");
        const qsizetype scan = bytes.indexOf("\xFF\xDA");
        QVERIFY(frame > 0 && scan > frame);
        const qsizetype data = scan + 2 + ((uchar(bytes[scan + 2]) << 8) | uchar(bytes[scan + 3]));
        if (damage == "cut") {
            bytes.truncate(data + (bytes.size() - data) / 3);
        } else if (damage == "scrambled") {
            for (qsizetype i = data + 40; i < bytes.size() - 2; i += 97)
                bytes[i] = char(bytes[i] ^ 0x5A);
        } else if (damage == "markers") {
            for (qsizetype i = data + 30; i < bytes.size() - 4; i += 211)
                bytes.replace(i, 2, "\xFF\xD3");
        } else {
            const char side = damage == "huge" ? char(0xFF) : char(0);
            const char low = damage == "huge" ? char(0xDC) : char(0);
            bytes[frame + 5] = side;
            bytes[frame + 6] = low;
            bytes[frame + 7] = side;
            bytes[frame + 8] = low;
        }
        QFile out(dir.filePath(u"damaged.jpg"_s));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
        out.close();
        const QString path = out.fileName();

        PictureBox box;
        box.setSource(path);
        QCOMPARE(box.naturalSize(), QImageReader(path).size());
        for (const QSize visible : {QSize(150, 80), QSize(150, 100), QSize(250, 120)})
            QCOMPARE(platform::loadTopLeft(path, visible), clippedByQt(path, visible));
        box.resize(100, 100);
        box.grab();
        QCOMPARE(box.shownPixmap().toImage(), shrunkByQt(path, QSize(100, 100)));
    }

    // A picture larger than Qt's reader may allocate is refused whole, and still shows where
    // only a part of it or a shrunk copy is decoded: the box never decodes more than it shows.
    void allocationLimit_isRespected()
    {
        QTemporaryDir dir;
        const QString path = makePhoto(dir, u"big.jpg"_s, QSize(1200, 1000), QImage::Format_RGB32);
        QVERIFY(!path.isEmpty());
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(2); // megabytes; the whole picture needs 4.6
        const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
        QVERIFY(QImageReader(path).read().isNull());
        QVERIFY(platform::loadTopLeft(path, QSize(1200, 1000)).isNull());
        QCOMPARE(platform::loadTopLeft(path, QSize(300, 200)).size(), QSize(300, 200));
        for (const PictureBox::Placement placement : {PictureBox::ShrinkTopLeft, PictureBox::NaturalTopLeft}) {
            PictureBox box;
            box.setPlacement(placement);
            box.setSource(path);
            QCOMPARE(box.naturalSize(), QSize(1200, 1000));
            box.resize(360, 300);
            box.grab();
            QCOMPARE(box.shownPixmap().size(), QSize(360, 300));
            box.resize(1300, 1100);
            box.grab();
            QVERIFY(box.shownPixmap().isNull());
        }
    }

    void box_withoutPicture_showsNothing()
    {
        QTemporaryDir dir;
        PictureBox box;
        box.resize(50, 50);
        box.grab();
        QVERIFY(box.shownPixmap().isNull());
        box.setSource(dir.filePath(u"missing.jpg"_s));
        QVERIFY(box.naturalSize().isEmpty());
        box.grab();
        QVERIFY(box.pictureRect().isEmpty());
        QVERIFY(box.shownPixmap().isNull());
    }
};

QTEST_MAIN(TestPictureBox)
#include "tst_picturebox.moc"
