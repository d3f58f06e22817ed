// The programs' glyphs and icons: every drawing rendered at each size its windows show it, at
// 1x, 1.5x and 2x, and the icon of a name holding exactly those pictures.

#include "platform/gui/Glyph.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString ResourcesDir = QStringLiteral(QUIZ_RESOURCES_DIR);

// The drawing's own size, from its <svg width="...">: glyphs are drawn on the pixel grid of it.
int ownSize(const QString &svg)
{
    QFile file(svg);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression width(u"<svg[^>]*\\swidth=\"([0-9]+)\""_s);
    return width.match(QString::fromUtf8(file.readAll())).captured(1).toInt();
}

QString stem(const QString &svg)
{
    return svg.chopped(4);
}

// The pixels alone, whatever their format and scale.
QImage asShown(const QImage &image)
{
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    pixels.setDevicePixelRatio(1.0);
    return pixels;
}

} // namespace

class TestGlyph : public QObject
{
    Q_OBJECT

private slots:
    // Every drawing of both programs (the art folder holds sources of pictures, not icons), with
    // the sizes in device-independent pixels at which the windows show it and the pictures
    // those need: a glyph at its own size, a window's icon in title bars (16) and at the sizes
    // the window system is handed.
    void everyDrawing_hasItsPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("shownAt");
        QTest::addColumn<QList<int>>("pictures");
        const QHash<QString, QList<int>> icons = {
            {u"runner/icons/quizrunner"_s, {16, 24, 32, 48, 64, 128, 256}},
            {u"editor/icons/quizbuilder"_s, {16, 24, 32, 48, 64, 128, 256}},
            {u"editor/icons/window"_s, {16, 24, 32, 64, 128}},
        };
        QDirIterator it(ResourcesDir, {u"*.svg"_s}, QDir::Files, QDirIterator::Subdirectories);
        int drawings = 0;
        while (it.hasNext()) {
            const QString file = it.next();
            const QString name = stem(file.mid(ResourcesDir.size() + 1));
            if (name.startsWith(u"art/"_s))
                continue;
            ++drawings;
            if (icons.contains(name)) {
                QTest::newRow(qPrintable(name)) << ResourcesDir + u'/' + name << QList<int>{16} << icons.value(name);
                continue;
            }
            const int size = ownSize(file);
            QVERIFY2(size > 0, qPrintable(file));
            QTest::newRow(qPrintable(name))
                << ResourcesDir + u'/' + name << QList<int>{size} << QList<int>{size, (size * 3 + 1) / 2, size * 2};
        }
        QVERIFY(drawings >= 40);
    }

    void everyDrawing_hasItsPictures()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, shownAt);
        QFETCH(QList<int>, pictures);
        const QIcon icon = platform::glyph(name);
        QVERIFY(!icon.isNull());
        QList<QSize> held;
        for (int pixels : std::as_const(pictures))
            held << QSize(pixels, pixels);
        QList<QSize> available = icon.availableSizes();
        std::sort(available.begin(), available.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(available, held);
        for (int size : std::as_const(pictures)) {
            const QString picture = name + u"-%1.png"_s.arg(size);
            const QImage image(picture);
            QVERIFY2(!image.isNull(), qPrintable(picture));
            QCOMPARE(image.size(), QSize(size, size));
            QCOMPARE(asShown(icon.pixmap(QSize(size, size), 1.0).toImage()), asShown(image));
        }
        // At each scale the window shows the picture made for it, not one scaled from another.
        for (int size : std::as_const(shownAt)) {
            for (const qreal scale : {1.0, 1.5, 2.0}) {
                const int pixels = qRound(size * scale);
                const QString where = u"%1 at %2x"_s.arg(size).arg(scale);
                QVERIFY2(pictures.contains(pixels), qPrintable(where));
                const QPixmap shown = icon.pixmap(QSize(size, size), scale);
                QVERIFY2(!shown.isNull(), qPrintable(where));
                QCOMPARE(shown.size(), QSize(pixels, pixels));
                QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(size, size));
                QCOMPARE(shown.devicePixelRatio(), scale);
                QVERIFY2(
                    asShown(shown.toImage()) == asShown(QImage(name + u"-%1.png"_s.arg(pixels))), qPrintable(where));
                QVERIFY2(!icon.pixmap(QSize(size, size), scale, QIcon::Disabled).isNull(), qPrintable(where));
            }
        }
    }

    // Every rendered picture of the artwork belongs to a drawing: none is left over.
    void everyPicture_hasItsDrawing()
    {
        static const QRegularExpression sized(u"^(.*)-[0-9]+\\.png$"_s);
        int pictures = 0;
        QDirIterator it(ResourcesDir, {u"*.png"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QRegularExpressionMatch match = sized.match(file);
            QVERIFY2(match.hasMatch(), qPrintable(file));
            // The editor's 16 px icon has a drawing of its own among the art sources.
            const QString drawing = match.captured(1) + u".svg"_s;
            QVERIFY2(QFile::exists(drawing), qPrintable(file));
            ++pictures;
        }
        QVERIFY(pictures >= 120);
    }

    // A name gives the same icon each time; a name without pictures gives a null icon.
    void sameName_sameIcon_noPictures_nullIcon()
    {
        const QString name = ResourcesDir + u"/runner/glyphs/ok"_s;
        QCOMPARE(platform::glyph(name).cacheKey(), platform::glyph(name).cacheKey());
        QTemporaryDir dir;
        QFile notPicture(dir.filePath(u"broken-16.png"_s));
        QVERIFY(notPicture.open(QIODevice::WriteOnly) && notPicture.write("not a picture") > 0);
        notPicture.close();
        for (const QString &none :
            {dir.filePath(u"missing"_s), dir.filePath(u"broken"_s), ResourcesDir + u"/runner/glyphs/o"_s}) {
            const QIcon icon = platform::glyph(none);
            QVERIFY2(icon.pixmap(QSize(16, 16)).isNull(), qPrintable(none));
            QVERIFY2(icon.availableSizes().isEmpty(), qPrintable(none));
        }
        QVERIFY(platform::glyph(dir.filePath(u"missing"_s)).isNull());
    }
};

QTEST_MAIN(TestGlyph)
#include "tst_glyph.moc"
