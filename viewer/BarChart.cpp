#include "BarChart.h"

#include <QPainter>
#include <QPalette>

#include <cmath>

namespace viewer {

BarChart::BarChart(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void BarChart::setBars(const QList<Bar> &bars, double maximum, bool percent)
{
    m_bars = bars;
    m_maximum = maximum > 0 ? maximum : 1;
    m_percent = percent;
    update();
}

void BarChart::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    update();
}

QSize BarChart::sizeHint() const
{
    return {480, 200};
}

QSize BarChart::minimumSizeHint() const
{
    return {200, 120};
}

void BarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    painter.setPen(palette().text().color());
    painter.drawText(QRect(0, 0, width(), line), Qt::AlignHCenter | Qt::AlignVCenter, m_title);
    if (m_bars.isEmpty())
        return;
    // The plot between the title and a line of labels, with a line for the values over the bars.
    const QRect plot(4, 2 * line + 2, width() - 8, height() - 4 * line - 4);
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    const double slot = double(plot.width()) / double(m_bars.size());
    const double barWidth = std::max(1.0, slot * 0.7);
    const QColor normal = palette().highlight().color();
    const QColor flagged(0xc0, 0x39, 0x2b);
    // Labels and values only where they fit: a long test keeps its bars, loses its numbers.
    const bool texts = slot >= metrics.horizontalAdvance(QStringLiteral("100 %")) + 2;
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        const Bar &bar = m_bars.at(i);
        const double share = std::clamp(bar.value / m_maximum, 0.0, 1.0);
        const double x = plot.left() + slot * double(i) + (slot - barWidth) / 2;
        const double h = share * plot.height();
        const QRectF box(x, plot.bottom() - h, barWidth, h);
        painter.fillRect(box, bar.flagged ? flagged : normal);
        if (!texts)
            continue;
        const QString value = m_percent ? QStringLiteral("%1 %").arg(std::lround(bar.value * 100))
                                        : QString::number(std::lround(bar.value));
        painter.drawText(QRectF(plot.left() + slot * double(i), box.top() - line, slot, line), Qt::AlignCenter, value);
        painter.drawText(
            QRectF(plot.left() + slot * double(i), plot.bottom() + 2, slot, line), Qt::AlignCenter, bar.label);
    }
}

} // namespace viewer
