#include "platform/gui/FormDescription.h"

#include "platform/gui/Bind.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QSet>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace platform {
namespace {

constexpr char FontPixelSizeProperty[] = "fontPixelSize";
constexpr char AnchorsProperty[] = "anchors";
constexpr char SizedToTextProperty[] = "sizedToText";
constexpr char LineHeightProperty[] = "lineHeight";

// Lines of one fixed height; the width is the style's.
class LineHeightDelegate : public QStyledItemDelegate
{
public:
    LineHeightDelegate(int lineHeight, QObject *parent) : QStyledItemDelegate(parent), m_lineHeight(lineHeight) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_lineHeight);
    }

private:
    int m_lineHeight;
};

// The size a parent of anchored widgets had in the design.
QSize designSizeOf(const QWidget *container, const QWidget *form)
{
    if (container == form)
        return form->size();
    const auto *window = qobject_cast<const QMainWindow *>(form);
    if (window && window->centralWidget() == container) {
        QSize client = form->size();
        if (const auto *bar = form->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly))
            client.rheight() -= bar->maximumHeight();
        return client;
    }
    return container->size();
}

void applyFontPixelSize(QWidget *widget)
{
    const QVariant size = widget->property(FontPixelSizeProperty);
    if (!size.isValid())
        return;
    QFont font = widget->font();
    font.setPixelSize(size.toInt());
    widget->setFont(font);
}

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

int textWidth(const QLabel *label)
{
    // The ink of the text besides its advance: a slanted last letter reaches past the advance,
    // and a font engine that leaves that overhang out of Qt's own measure (Windows') would
    // have the label cut it off.
    // A style sheet's font is the label's once it is polished.
    label->ensurePolished();
    const QFontMetricsF metrics(label->font());
    const QString text = label->text();
    const qreal ink = std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right());
    const int frame = label->width() - label->contentsRect().width() + std::max(0, label->indent());
    return std::max(label->sizeHint().width(), int(std::ceil(ink)) + frame);
}

void applyTextSizes(QWidget *form)
{
    const QList<QLabel *> labels = form->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const bool sized = label->property(SizedToTextProperty).toBool();
        // A label of one line in an italic font, whatever its size, gets room for its slant.
        const bool slanted = label->font().italic() && !label->wordWrap() && !label->text().contains(u'\n');
        if (!sized && !slanted)
            continue;
        QRect rect = label->geometry();
        const int width = sized ? textWidth(label) : std::max(rect.width(), textWidth(label));
        if (width == rect.width())
            continue;
        const Edges anchors = anchorsOf(label);
        if (anchors.testFlag(Edge::Right) && !anchors.testFlag(Edge::Left))
            rect.setLeft(rect.right() + 1 - width);
        else
            rect.setWidth(width);
        label->setGeometry(rect);
    }
}

Edges parseAnchors(const QString &text)
{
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
        else
            throw std::invalid_argument(
                "anchors: \"" + text.toStdString() + "\" names no edge \"" + name.trimmed().toStdString() + "\"");
    }
    return edges;
}

Edges anchorsOf(const QWidget *widget)
{
    return parseAnchors(widget->property(AnchorsProperty).toString());
}

void applyFormDescription(QWidget *form)
{
    applyFontPixelSizes(form);
    applyTextSizes(form);
    const QList<QWidget *> widgets = form->findChildren<QWidget *>();
    QList<QWidget *> containers;
    for (QWidget *widget : widgets) {
        const int lineHeight = widget->property(LineHeightProperty).toInt();
        if (lineHeight > 0) {
            // Every line of a list, a tree or a drop-down's list is drawn that high by a
            // delegate the control owns (a drop-down hands its delegate to its list).
            if (auto *list = qobject_cast<QComboBox *>(widget))
                list->setItemDelegate(new LineHeightDelegate(lineHeight, list));
            else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
                view->setItemDelegate(new LineHeightDelegate(lineHeight, view));
        }
        if (widget->property(AnchorsProperty).isValid() && widget->parentWidget() &&
            !containers.contains(widget->parentWidget()))
            containers.append(widget->parentWidget());
    }
    for (QWidget *container : std::as_const(containers))
        anchorChildren(container, designSizeOf(container, form));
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
