#pragma once

#include <QString>

namespace platform {

// The caption of the message boxes of the programs' own (a result, a confirmation).
inline QString attentionCaption()
{
    return QStringLiteral("Внимание!!!");
}

// The window title that shows text exactly as it is. Qt reads "[*]" in a title as the place
// of its "modified" mark and hides it; a test's title may hold those characters, so each is
// written doubled, which Qt shows as a literal "[*]".
inline QString literalWindowTitle(QString text)
{
    return text.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

} // namespace platform
