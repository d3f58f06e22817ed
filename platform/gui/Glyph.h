#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// The icon of a drawing of the programs' artwork, named without suffix (":/runner/glyphs/ok"):
// every <name>-<pixels>.png the render script made of it, at its size, so Qt picks the one for
// the screen's scale. The .ui files name it as their pixmap function. The same name gives the
// same icon: several windows bear one.
QIcon glyph(const QString &name);

} // namespace platform
