#pragma once

#include <QToolBar>

namespace runner {

// A tool bar whose buttons stand exactly where the .ui file puts them. The .ui
// declares it as a plain container, so its buttons are ordinary children at their own
// geometry rather than items of QToolBar's layout, which would space them by the style's
// margins; it still looks and paints as a tool bar.
class ToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit ToolBar(QWidget *parent = nullptr);
};

} // namespace runner
