#include "platform/gui/FormDescription.h"

#include "platform/gui/Bind.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

constexpr char FontPixelSizeProperty[] = "fontPixelSize";
constexpr char AnchorsProperty[] = "anchors";
constexpr char SizedToTextProperty[] = "sizedToText";
constexpr char ItemHeightProperty[] = "itemHeight";

void applyFontPixelSize(QWidget *widget)
{
    const QVariant size = widget->property(FontPixelSizeProperty);
    if (!size.isValid())
        return;
    QFont font = widget->font();
    font.setPixelSize(size.toInt());
    widget->setFont(font);
}

// Items of one fixed height; the style's own drop-down items are as high as it likes.
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    FixedHeightDelegate(int height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

// A child that keeps its distances to the anchored edges of its container.
struct AnchoredChild
{
    QPointer<QWidget> widget;
    QRect designRect;
    Edges anchors;
};

} // namespace

void applyFontPixelSizes(QWidget *form)
{
    // Parents first, so that children without a size of their own inherit the new one.
    applyFontPixelSize(form);
    const QList<QWidget *> widgets = form->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        applyFontPixelSize(widget);
}

void applyTextSizes(QWidget *form)
{
    const QList<QLabel *> labels = form->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (!label->property(SizedToTextProperty).toBool())
            continue;
        QRect rect = label->geometry();
        const int width = label->sizeHint().width();
        const Edges anchors = anchorsOf(label);
        if (anchors.testFlag(Edge::Right) && !anchors.testFlag(Edge::Left))
            rect.setLeft(rect.right() + 1 - width);
        else
            rect.setWidth(width);
        label->setGeometry(rect);
    }
}

void applyItemHeights(QWidget *form)
{
    const QList<QComboBox *> lists = form->findChildren<QComboBox *>();
    for (QComboBox *list : lists) {
        const QVariant height = list->property(ItemHeightProperty);
        if (height.isValid())
            list->setItemDelegate(new FixedHeightDelegate(height.toInt(), list));
    }
}

Edges anchorsOf(const QWidget *widget)
{
    const QString text = widget->property(AnchorsProperty).toString();
    if (text.trimmed().isEmpty())
        return Edge::Left | Edge::Top;
    Edges edges;
    const QStringList names = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        const QString edge = name.trimmed().toLower();
        if (edge == QLatin1String("left"))
            edges |= Edge::Left;
        else if (edge == QLatin1String("top"))
            edges |= Edge::Top;
        else if (edge == QLatin1String("right"))
            edges |= Edge::Right;
        else if (edge == QLatin1String("bottom"))
            edges |= Edge::Bottom;
    }
    return edges;
}

QRect anchoredRect(QRect designRect, QSize designSize, QSize newSize, Edges anchors)
{
    // One axis: near and far are the two edges, pos and extent the widget's on that axis.
    const auto place = [](int pos, int extent, int growth, bool near, bool far) {
        if (near && far)
            return std::pair{pos, std::max(0, extent + growth)};
        if (far)
            return std::pair{pos + growth, extent};
        return std::pair{pos, extent};
    };
    const auto [x, width] = place(designRect.x(), designRect.width(), newSize.width() - designSize.width(),
        anchors.testFlag(Edge::Left), anchors.testFlag(Edge::Right));
    const auto [y, height] = place(designRect.y(), designRect.height(), newSize.height() - designSize.height(),
        anchors.testFlag(Edge::Top), anchors.testFlag(Edge::Bottom));
    return QRect(x, y, width, height);
}

void anchorChildren(QWidget *container, QSize designSize)
{
    QList<AnchoredChild> children;
    const QList<QWidget *> widgets = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *widget : widgets) {
        if (widget->property(AnchorsProperty).isValid())
            children.append({widget, widget->geometry(), anchorsOf(widget)});
    }
    // The children move whenever the container is resized.
    bindEvent(container, QEvent::Resize, [designSize, children = std::move(children)](QEvent *event) {
        const QSize newSize = static_cast<QResizeEvent *>(event)->size();
        for (const AnchoredChild &child : children) {
            if (child.widget)
                child.widget->setGeometry(anchoredRect(child.designRect, designSize, newSize, child.anchors));
        }
    });
}

} // namespace platform
