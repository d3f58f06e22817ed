#include "Formats.h"

#include "Aiken.h"
#include "Gift.h"
#include "MoodleXml.h"

#include <QStringList>

namespace quiztool {

QList<const Format *> formats()
{
    return {&GiftFormat, &MoodleXmlFormat, &AikenFormat};
}

const Format *formatNamed(QStringView name)
{
    for (const Format *format : formats()) {
        if (format->name == name)
            return format;
    }
    return nullptr;
}

QString formatList(QStringView Format::*field, QStringView lastJoin)
{
    QStringList names;
    for (const Format *format : formats())
        names << (format->*field).toString();
    const QString last = names.takeLast();
    return names.isEmpty() ? last : QStringLiteral("%1 %2 %3").arg(names.join(QStringLiteral(", ")), lastJoin, last);
}

Imported importAll(const Format &format, QByteArrayView bytes)
{
    Imported result;
    ImportSink sink(result.diagnostics);
    format.read(bytes, sink);
    result.records = sink.takeRecords();
    result.category = sink.firstCategory();
    result.questionLines = sink.questionLines();
    result.categories = sink.categories();
    return result;
}

namespace {

// A slash at either end of a name cannot be told from the one that parts the path ("a///b"
// is "a/" and "b" as well as "a" and "/b"), so a name has none there.
QString withoutEndSlashes(const QString &name)
{
    const auto cut = [](QChar c) { return c == u'/' || c.isSpace(); };
    qsizetype begin = 0, end = name.size();
    while (begin < end && cut(name[begin]))
        ++begin;
    while (end > begin && cut(name[end - 1]))
        --end;
    return name.mid(begin, end - begin).simplified();
}

} // namespace

QString categoryName(const QString &path)
{
    // A slash inside a name is written twice; the single ones part the path, which may begin
    // with the context ($course$, $system$ ...) and its top category.
    constexpr QChar Placeholder(0xFFFF);
    QString p = plainLine(path);
    p.replace(QStringLiteral("//"), QString(Placeholder));
    QStringList parts = p.split(QLatin1Char('/'));
    if (!parts.isEmpty() && parts.first().trimmed().startsWith(QLatin1Char('$')))
        parts.removeFirst();
    if (!parts.isEmpty() && parts.first().trimmed() == u"top")
        parts.removeFirst();
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        const QString name = withoutEndSlashes(QString(parts[i]).replace(Placeholder, QLatin1Char('/')));
        if (!name.isEmpty())
            return name;
    }
    return {};
}

QString categoryPath(const QString &title)
{
    QString name = withoutEndSlashes(title);
    name.replace(QLatin1Char('/'), QStringLiteral("//"));
    return QStringLiteral("$course$/top/") + name;
}

} // namespace quiztool
