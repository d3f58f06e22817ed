// Icons of the programs' SVG artwork read when first wanted: the pixels of Qt's own SVG icon
// at every size, mode and state, and the render script's pictures of the programs' icons the
// same as the drawing.

#include "platform/gui/Glyph.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString ResourcesDir = QStringLiteral(QUIZ_RESOURCES_DIR);

QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? file.fileName() : QString();
}

// Compared as shown: premultiplied, whatever format the picture came in.
QImage shown(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What QIcon::paint puts into a rect of a transparent picture.
QImage painted(const QIcon &icon, QSize canvas, QRect rect, QIcon::Mode mode)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, rect, Qt::AlignCenter, mode);
    return image;
}

const QByteArray Square = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
                          "<rect x='2' y='3' width='11' height='9' fill='#008080'/></svg>";

} // namespace

class TestGlyph : public QObject
{
    Q_OBJECT

private slots:
    // Every SVG of both programs' artwork, at the sizes windows ask for (their own, others,
    // not square), in every mode and state, through pixmap() and paint().
    void givesTheIconOfQt_data()
    {
        QTest::addColumn<QString>("file");
        QDirIterator it(ResourcesDir, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.contains(QLatin1String("/art/")))
                continue; // sources of pictures, not icons
            QTest::newRow(qPrintable(file.mid(ResourcesDir.size() + 1))) << file;
            ++files;
        }
        QVERIFY(files >= 30);
    }

    void givesTheIconOfQt()
    {
        QFETCH(QString, file);
        const QIcon ours = platform::glyph(file);
        const QIcon qts(file);
        QCOMPARE(ours.isNull(), qts.isNull());
        QVERIFY(!ours.isNull());
        QCOMPARE(ours.availableSizes(), qts.availableSizes());
        for (const QSize size : {QSize(16, 16), QSize(17, 17), QSize(20, 20), QSize(32, 32), QSize(128, 128),
                 QSize(24, 16), QSize(7, 30)}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                    const QString where = QStringLiteral("%1x%2, mode %3, state %4")
                                              .arg(size.width())
                                              .arg(size.height())
                                              .arg(int(mode))
                                              .arg(int(state));
                    QCOMPARE(ours.actualSize(size, mode, state), qts.actualSize(size, mode, state));
                    QVERIFY2(shown(ours.pixmap(size, mode, state)) == shown(qts.pixmap(size, mode, state)),
                        qPrintable(where));
                }
            }
        }
        // A high-density screen: twice the pixels, marked as such.
        const QPixmap sharp = ours.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(shown(sharp), shown(qts.pixmap(QSize(16, 16), 2.0)));
        QCOMPARE(sharp.devicePixelRatio(), qts.pixmap(QSize(16, 16), 2.0).devicePixelRatio());
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
            QCOMPARE(painted(ours, QSize(40, 30), QRect(3, 2, 31, 25), mode),
                painted(qts, QSize(40, 30), QRect(3, 2, 31, 25), mode));
    }

    // The file is read when the icon is first wanted, not when it is made, and only files that
    // are drawings make an icon that is not null.
    void readsTheFileWhenFirstWanted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("later.svg"));
        const QIcon icon = platform::glyph(path);
        QVERIFY(!write(dir, QStringLiteral("later.svg"), Square).isEmpty());
        QVERIFY(!icon.isNull());
        QCOMPARE(shown(icon.pixmap(QSize(16, 16))), shown(QIcon(path).pixmap(QSize(16, 16))));

        const QString broken = write(dir, QStringLiteral("broken.svg"), "<svg><rect");
        for (const QString &file : {broken, dir.filePath(QStringLiteral("missing.svg"))}) {
            const QIcon none = platform::glyph(file);
            QCOMPARE(none.isNull(), QIcon(file).isNull());
            QVERIFY(none.isNull());
            QVERIFY(none.pixmap(QSize(16, 16)).isNull());
            QCOMPARE(none.actualSize(QSize(16, 16)), QSize());
        }
    }

    // The programs' icons that the window system takes at these sizes: the render script's
    // pictures are the drawing, so a drawing changed without rendering them again fails here.
    void renderedPictures_areTheDrawing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("quizrunner") << ResourcesDir + QStringLiteral("/runner/icons/quizrunner.svg")
                                    << QList<int>{16, 32, 64, 128};
    }

    void renderedPictures_areTheDrawing()
    {
        QFETCH(QString, file);
        QFETCH(QList<int>, sizes);
        const QIcon ours = platform::glyph(file, sizes);
        const QIcon qts(file);
        QVERIFY(!ours.isNull());
        QCOMPARE(ours.availableSizes(), qts.availableSizes());
        for (int size : sizes) {
            QString picture = file;
            picture.replace(QLatin1String(".svg"), QStringLiteral("-%1.png").arg(size));
            QVERIFY2(QFile::exists(picture), qPrintable(picture));
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                QCOMPARE(shown(ours.pixmap(QSize(size, size), mode)), shown(qts.pixmap(QSize(size, size), mode)));
        }
        // Other sizes are drawn.
        QCOMPARE(shown(ours.pixmap(QSize(24, 24))), shown(qts.pixmap(QSize(24, 24))));
    }

    // Icons of different files drawn at the same sizes keep their own pixels (the drawn pixmaps
    // are cached together), also once an icon is gone and its file's drawing with it.
    void differentFiles_keepTheirOwnPixels()
    {
        QTemporaryDir dir;
        const QString square = write(dir, QStringLiteral("square.svg"), Square);
        QByteArray circle = Square;
        circle.replace(
            "<rect x='2' y='3' width='11' height='9' fill='#008080'/>", "<circle cx='8' cy='8' r='6' fill='#800000'/>");
        const QString round = write(dir, QStringLiteral("round.svg"), circle);
        QVERIFY(!square.isEmpty() && !round.isEmpty());
        const QImage squareAt20 = shown(QIcon(square).pixmap(QSize(20, 20)));
        const QImage roundAt20 = shown(QIcon(round).pixmap(QSize(20, 20)));
        QVERIFY(squareAt20 != roundAt20);
        {
            const QIcon first = platform::glyph(square);
            QCOMPARE(shown(first.pixmap(QSize(20, 20))), squareAt20);
        }
        const QIcon second = platform::glyph(round);
        QCOMPARE(shown(second.pixmap(QSize(20, 20))), roundAt20);
        const QIcon third = platform::glyph(square);
        QCOMPARE(shown(third.pixmap(QSize(20, 20))), squareAt20);
        QCOMPARE(shown(second.pixmap(QSize(20, 20))), roundAt20);
    }

    // A size said to be rendered that has no picture, or one that is not a picture, is drawn.
    void missingRenderedPicture_isDrawn()
    {
        QTemporaryDir dir;
        const QString path = write(dir, QStringLiteral("icon.svg"), Square);
        QVERIFY(!write(dir, QStringLiteral("icon-32.png"), "not a picture").isEmpty());
        const QIcon icon = platform::glyph(path, {16, 32});
        for (int size : {16, 32})
            QCOMPARE(shown(icon.pixmap(QSize(size, size))), shown(QIcon(path).pixmap(QSize(size, size))));
    }
};

QTEST_MAIN(TestGlyph)
#include "tst_glyph.moc"
