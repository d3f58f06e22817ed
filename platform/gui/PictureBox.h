#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

namespace platform {

// The size a picture of naturalSize takes in box: shrunk to fit keeping proportions, never enlarged.
QSize fittedSize(QSize naturalSize, QSize box);

// The top-left part of a picture file, at most visible in size; a null image when the file
// cannot be read. Qt's reader crops a JPEG while decoding it.
QImage loadTopLeft(const QString &fileName, QSize visible);

// A picture control. The picture is decoded at the size it is shown (Qt's reader scales a JPEG
// while decoding it), only ever shrunk keeping its proportions, and again only when that size changes.
class PictureBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE setSource)
    Q_PROPERTY(Placement placement READ placement WRITE setPlacement)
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
    QPixmap m_pixmap;
    // The target size and device pixel ratio m_pixmap was decoded for.
    QSize m_decodedFor;
    qreal m_decodedAtRatio = 0;
};

} // namespace platform
