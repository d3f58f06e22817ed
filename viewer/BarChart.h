#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace viewer {

// A bar chart painted with QPainter: a bar per value, its label under it, the flagged ones in
// another colour; a title above. Small and with no library beyond Qt Widgets.
class BarChart : public QWidget
{
    Q_OBJECT
public:
    struct Bar
    {
        QString label;
        double value = 0;
        bool flagged = false;
    };

    explicit BarChart(QWidget *parent = nullptr);

    // The bars, the value a full bar stands for, and how a value is written over its bar.
    void setBars(const QList<Bar> &bars, double maximum, bool percent);
    void setTitle(const QString &title);
    const QList<Bar> &bars() const { return m_bars; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Bar> m_bars;
    double m_maximum = 1;
    bool m_percent = true;
    QString m_title;
};

} // namespace viewer
