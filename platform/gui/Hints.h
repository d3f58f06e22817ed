#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QMenuBar;
class QWidget;

namespace platform {

// The application's current hint, kept across all of the program's windows: the hint
// (tool tip) of the widget under the mouse pointer or of its nearest ancestor that has one,
// or, while a menu item is highlighted (by the pointer or from the keyboard), that item's
// status tip, whatever the pointer passes over meanwhile; empty otherwise.
// hintChanged() is emitted each time the text changes, never when it stays the same.
class HintRoute : public QObject
{
    Q_OBJECT
public:
    // The one route of the application, made on first use.
    static HintRoute *instance();
    QString currentHint() const { return m_hint; }

    // The hint that a widget shows: its own tool tip, else its nearest ancestor's.
    static QString hintOf(const QWidget *widget);

signals:
    void hintChanged(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HintRoute(QObject *parent);
    void setHint(const QString &hint);
    void pointerAt(QPoint globalPos);
    bool menuHighlighted() const;

    QString m_hint;
    // The menu bar that told the last menu hint.
    QPointer<QMenuBar> m_menuBar;
};

// The application's current hint (HintRoute::instance()->currentHint()).
QString currentHint();

// A hook on the application's events, of which only the hint event is offered: hint()
// fires each time the application's current hint changes.
class ApplicationEvents : public QObject
{
    Q_OBJECT
public:
    explicit ApplicationEvents(QObject *parent = nullptr);

signals:
    void hint();
};

} // namespace platform
