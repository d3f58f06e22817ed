#include "platform/gui/Glyph.h"

#include <QApplication>
#include <QAtomicInteger>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>

namespace platform {
namespace {

// The one reading of the file, shared by an icon and its copies.
struct Drawing
{
    explicit Drawing(const QString &file) : fileName(file) {}

    QSvgRenderer &renderer()
    {
        if (!reader)
            reader = std::make_unique<QSvgRenderer>(fileName);
        return *reader;
    }

    QString fileName;
    std::unique_ptr<QSvgRenderer> reader;
    // Tells this drawing's pixmaps apart from other icons' in the shared pixmap cache.
    quint64 serial = nextSerial.fetchAndAddRelaxed(1);

    static inline QAtomicInteger<quint64> nextSerial;
};

// One drawing for each file, shared by all its icons while any is alive: several windows
// bear the same window icon.
std::shared_ptr<Drawing> drawingOf(const QString &fileName)
{
    static QHash<QString, std::weak_ptr<Drawing>> drawings;
    std::weak_ptr<Drawing> &known = drawings[fileName];
    std::shared_ptr<Drawing> drawing = known.lock();
    if (!drawing) {
        drawing = std::make_shared<Drawing>(fileName);
        known = drawing;
    }
    return drawing;
}

class GlyphEngine : public QIconEngine
{
public:
    GlyphEngine(const QString &fileName, const QList<int> &renderedSizes)
        : m_drawing(drawingOf(fileName))
        , m_renderedSizes(renderedSizes)
    {
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        if (!renderedPicture(size).isEmpty())
            return size;
        QSvgRenderer &renderer = m_drawing->renderer();
        if (!renderer.isValid())
            return {};
        QSize fitted = renderer.defaultSize();
        if (!fitted.isNull())
            fitted.scale(size, Qt::KeepAspectRatio);
        return fitted;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QString key = QStringLiteral("$quiz_glyph_%1_%2x%3_%4_%5")
                                .arg(m_drawing->serial)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode))
                                .arg(int(state));
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        // As QIcon draws an SVG file: on a transparent picture of the fitted size, whatever
        // the state; the modes but the normal one are derived from it by the style.
        QImage image;
        if (const QString picture = renderedPicture(size); !picture.isEmpty()) {
            // A PNG, read as one: a reader left to find the format itself would first load
            // every image plugin to ask them.
            QImageReader reader(picture, "png");
            reader.setAutoDetectImageFormat(false);
            image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
        if (image.size() != size) {
            const QSize fitted = actualSize(size, mode, state);
            if (fitted.isEmpty())
                return {};
            image = QImage(fitted, QImage::Format_ARGB32_Premultiplied);
            image.fill(0x00000000);
            QPainter painter(&image);
            m_drawing->renderer().render(&painter);
        }
        pixmap = QPixmap::fromImage(image);
        if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap derived = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            if (!derived.isNull())
                pixmap = derived;
        }
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        QSize size = rect.size();
        if (painter->device())
            size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

    bool isNull() override
    {
        for (int size : std::as_const(m_renderedSizes)) {
            if (!renderedPicture(QSize(size, size)).isEmpty())
                return false;
        }
        return !m_drawing->renderer().isValid();
    }
    QString key() const override { return QStringLiteral("quiz-glyph"); }
    QIconEngine *clone() const override { return new GlyphEngine(*this); }

private:
    GlyphEngine(const GlyphEngine &) = default;

    // The render script's picture of the drawing at exactly that size, if it made one.
    QString renderedPicture(QSize size) const
    {
        if (size.width() != size.height() || !m_renderedSizes.contains(size.width()))
            return {};
        QString name = m_drawing->fileName;
        if (name.endsWith(QLatin1String(".svg")))
            name.chop(4);
        name += QStringLiteral("-%1.png").arg(size.width());
        return QFile::exists(name) ? name : QString();
    }

    std::shared_ptr<Drawing> m_drawing;
    QList<int> m_renderedSizes;
};

} // namespace

QIcon glyph(const QString &fileName, const QList<int> &renderedSizes)
{
    return QIcon(new GlyphEngine(fileName, renderedSizes));
}

} // namespace platform
