#include "platform/gui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace platform {
namespace {

constexpr char ExtensionButtonName[] = "qt_toolbar_ext_button";

// A helper widget that Qt adds to a control and shows only when it is needed.
bool isHiddenHelper(const QWidget *widget)
{
    return widget->isHidden() && widget->objectName().startsWith(QLatin1String("qt_"));
}

// A tool bar as Qt presents it (a tool bar named by its title), without its hidden helpers.
class ToolBarAccessible : public QAccessibleWidget
{
public:
    explicit ToolBarAccessible(QToolBar *toolBar)
        : QAccessibleWidget(toolBar, QAccessible::ToolBar, toolBar->windowTitle())
    {
    }

    int childCount() const override { return int(children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> shown = children();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(children().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    QList<QWidget *> children() const
    {
        QList<QWidget *> shown;
        for (QObject *object : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(object);
            if (w && !w->isWindow() && !qobject_cast<QMenu *>(w) && !isHiddenHelper(w))
                shown.append(w);
        }
        return shown;
    }
};

QAccessibleInterface *toolBarFactory(const QString &, QObject *object)
{
    auto *toolBar = qobject_cast<QToolBar *>(object);
    return toolBar ? new ToolBarAccessible(toolBar) : nullptr;
}

#ifdef Q_OS_WIN
// Whether the layout item is the control or a layout that holds it.
bool holds(QLayoutItem *item, const QWidget *control)
{
    if (item->widget() == control)
        return true;
    if (QLayout *inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            if (holds(inner->itemAt(i), control))
                return true;
    return false;
}

// The text of the label in the column before the control, in its window's grid (a form's
// rows: the label, then what it names), or empty.
QString labelBefore(const QWidget *control)
{
    QWidget *parent = control->parentWidget();
    auto *grid = parent ? qobject_cast<QGridLayout *>(parent->layout()) : nullptr;
    if (!grid)
        return {};
    for (int i = 0; i < grid->count(); ++i) {
        if (!holds(grid->itemAt(i), control))
            continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        QLayoutItem *before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
        const auto *label = before ? qobject_cast<const QLabel *>(before->widget()) : nullptr;
        return label ? label->text().remove(QLatin1Char('&')) : QString();
    }
    return {};
}
#endif

// The name of a control: its own, else the text of the label whose buddy it is, else its
// hint, else what a screen reader reads as its name (a drop-down's current text).
QString nameOf(QWidget *control)
{
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    const QList<QLabel *> labels = control->window()->findChildren<QLabel *>();
    for (const QLabel *label : labels)
        if (label->buddy() == control && !label->text().isEmpty())
            return label->text();
    if (!control->toolTip().isEmpty())
        return control->toolTip();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(QAccessible::Name) : QString();
}

// Names the helpers of a control when it is shown, by when its window's description has
// set its labels.
class HelperNames : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto *dropDown = qobject_cast<QComboBox *>(watched)) {
#ifdef Q_OS_WIN
            // Qt names a drop-down by its text on Linux only: on Windows one that nothing names
            // (those of Qt's file dialog) takes the text of the label before it in its row.
            if (nameOf(dropDown).isEmpty())
                dropDown->setAccessibleName(labelBefore(dropDown));
#endif
            if (QAbstractItemView *list = dropDown->view(); list && list->accessibleName().isEmpty())
                list->setAccessibleName(nameOf(dropDown));
        } else if (auto *toolBar = qobject_cast<QToolBar *>(watched)) {
            auto *extension = toolBar->findChild<QToolButton *>(QLatin1String(ExtensionButtonName));
            if (extension && extension->accessibleName().isEmpty())
                extension->setAccessibleName(QStringLiteral("Другие кнопки"));
        }
        return false;
    }
};

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(toolBarFactory);
    qApp->installEventFilter(new HelperNames(qApp));
}

} // namespace platform
