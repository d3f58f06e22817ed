#include "platform/gui/Glyph.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

QHash<QString, QIcon> &madeIcons()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

} // namespace

QIcon glyph(const QString &name)
{
    QHash<QString, QIcon> &made = madeIcons();
    if (const auto known = made.constFind(name); known != made.constEnd())
        return *known;
    const QFileInfo info(name);
    const QDir folder = info.dir();
    const QRegularExpression sized(u"^"_s + QRegularExpression::escape(info.fileName()) + u"-([0-9]+)\\.png$"_s);
    QIcon icon;
    for (const QString &file : folder.entryList({info.fileName() + u"-*.png"_s}, QDir::Files)) {
        if (const QRegularExpressionMatch match = sized.match(file); match.hasMatch()) {
            const int pixels = match.captured(1).toInt();
            icon.addFile(folder.filePath(file), QSize(pixels, pixels));
        }
    }
    // Dropped with the application, while Qt can still free their pixmaps.
    if (made.isEmpty())
        qAddPostRoutine([] { madeIcons().clear(); });
    made.insert(name, icon);
    return icon;
}

} // namespace platform
