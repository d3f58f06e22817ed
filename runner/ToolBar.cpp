#include "ToolBar.h"

namespace runner {

ToolBar::ToolBar(QWidget *parent) : QToolBar(parent)
{
    // Not inside a main window's tool-bar area: there is nowhere to move or float it to.
    setMovable(false);
    setFloatable(false);
}

} // namespace runner
