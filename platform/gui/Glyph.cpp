#include "platform/gui/Glyph.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// What has been made, kept while the application lives: several windows bear the same icon,
// and a folder's names are listed once.
struct Made
{
    QHash<QString, QIcon> icons;
    QHash<QString, QStringList> folders;
};

Made &made()
{
    static Made once;
    return once;
}

} // namespace

QIcon glyph(const QString &name)
{
    Made &known = made();
    if (const auto icon = known.icons.constFind(name); icon != known.icons.constEnd())
        return *icon;
    // Dropped with the application, while Qt can still free their pixmaps.
    if (known.icons.isEmpty())
        qAddPostRoutine([] { made() = {}; });
    const QFileInfo info(name);
    const QString folder = info.path();
    auto files = known.folders.find(folder);
    if (files == known.folders.end())
        files = known.folders.insert(folder, QDir(folder).entryList(QDir::Files, QDir::Unsorted));
    // Each <name>-<pixels>.png.
    const QString prefix = info.fileName() + u'-';
    QIcon icon;
    for (const QString &file : std::as_const(*files)) {
        if (!file.startsWith(prefix) || !file.endsWith(u".png"_s))
            continue;
        bool number = false;
        const int pixels = QStringView(file).sliced(prefix.size(), file.size() - prefix.size() - 4).toInt(&number);
        // Added as pixmaps, not files: Qt 6.8's lazily read file entries hand out the picture
        // made for 1.5x again when 2x is asked for next.
        if (number && pixels > 0)
            icon.addPixmap(QPixmap(folder + u'/' + file));
    }
    known.icons.insert(name, icon);
    return icon;
}

} // namespace platform
