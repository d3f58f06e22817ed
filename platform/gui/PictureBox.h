#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

namespace platform {

// The size a picture of naturalSize takes in box: shrunk to fit keeping proportions, never enlarged.
QSize fittedSize(QSize naturalSize, QSize box);

// The top-left part of a picture file, at most visible in size, as Qt's reader gives it with
// that clip: a JPEG is decoded through libjpeg-turbo's cropping, which leaves out the columns
// to the right of the part (Qt's reader decodes whole rows); any other file, or a JPEG that
// libjpeg cannot crop, through Qt's reader. A null image when the file cannot be read.
QImage loadTopLeft(const QString &fileName, QSize visible);

// A picture control as the windows describe it. The picture is decoded at the size it is
// shown, never at full size to be shrunk afterwards, and only ever shrunk, keeping its
// proportions; it is decoded again only when the shown size changes. A colour JPEG is read
// through libjpeg itself, its size from its header and its pixels as Qt's reader gives them
// (scaled by eighths, then smoothed to the exact size), so that Qt's image plugins are not
// loaded for the programs' own pictures; any other picture goes through Qt's reader.
class PictureBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE setSource)
    Q_PROPERTY(Placement placement READ placement WRITE setPlacement)
    Q_PROPERTY(QString partSource READ partSource WRITE setPartSource)
public:
    enum Placement {
        ShrinkTopLeft, // shrunk to fit, drawn from the top-left corner
        ShrinkCentred, // shrunk to fit, centred in the box
        NaturalTopLeft, // own size from the top-left corner, the rest cut off
    };
    Q_ENUM(Placement)

    explicit PictureBox(QWidget *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &fileName);
    Placement placement() const { return m_placement; }
    void setPlacement(Placement placement);

    // A JPEG of the top-left part of the picture, cut from it without decoding it again (the
    // render script's jpegtran -crop: the same blocks, so the same pixels). A picture drawn at
    // its own size is decoded from the part while what shows lies inside it with a column and
    // a row of the part to spare (the part's own edge is smoothed without the neighbours the
    // picture has): libjpeg has to read the data of whole rows, and the part's rows are short.
    // setSource() forgets the part.
    QString partSource() const { return m_partSource; }
    void setPartSource(const QString &fileName);

    // The picture's own size in pixels (read from its header).
    QSize naturalSize() const { return m_naturalSize; }
    // Where the picture is drawn inside the box, in the box's coordinates.
    QRect pictureRect() const;
    // The decoded picture as last drawn (empty before the first paint).
    QPixmap shownPixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_source;
    Placement m_placement = ShrinkTopLeft;
    QSize m_naturalSize;
    QString m_partSource;
    QSize m_partSize;
    QPixmap m_pixmap;
    // The target size and device pixel ratio m_pixmap was decoded for.
    QSize m_decodedFor;
    qreal m_decodedAtRatio = 0;
};

} // namespace platform
