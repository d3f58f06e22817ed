#include "platform/core/FileName.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace platform {

QString windowsRefusal(const QString &name)
{
    for (const QChar c : name) {
        if (c.unicode() < 0x20)
            return u"Windows не допускает в имени файла управляющие знаки."_s;
        if (u"<>:\"/\\|?*"_s.contains(c))
            return u"Windows не допускает в имени файла знак «%1»."_s.arg(c);
    }
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return u"Windows не допускает имя файла, которое кончается точкой или пробелом."_s;
    // A device's name stands for the device whatever follows its first dot, and blanks
    // before that dot are dropped.
    QString stem = name.section(u'.', 0, 0);
    while (stem.endsWith(u' '))
        stem.chop(1);
    const QString upper = stem.toUpper();
    static const QStringList devices{u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s};
    const bool numbered = upper.size() == 4 && (upper.startsWith(u"COM"_s) || upper.startsWith(u"LPT"_s)) &&
                          u"0123456789¹²³"_s.contains(upper.at(3));
    if (devices.contains(upper) || numbered)
        return u"Windows не допускает имя файла «%1»: так называется устройство."_s.arg(stem);
    return {};
}

QString systemRefusal(const QString &name)
{
#ifdef Q_OS_WIN
    return windowsRefusal(name);
#else
    Q_UNUSED(name)
    return {};
#endif
}

} // namespace platform
