#include "Formats.h"

#include <QStringList>

namespace quiztool {

std::optional<Format> formatNamed(const QString &name)
{
    if (name == u"gift")
        return Format::Gift;
    if (name == u"moodle-xml")
        return Format::MoodleXml;
    if (name == u"aiken")
        return Format::Aiken;
    return std::nullopt;
}

void importQuestions(Format format, QByteArrayView bytes, ImportSink &sink)
{
    switch (format) {
    case Format::Gift:
        return importGift(bytes, sink);
    case Format::MoodleXml:
        return importMoodleXml(bytes, sink);
    case Format::Aiken:
        return importAiken(bytes, sink);
    }
}

bool exportQuestions(Format format, const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out,
    Diagnostics &diagnostics)
{
    switch (format) {
    case Format::Gift:
        return exportGift(title, records, out, diagnostics);
    case Format::MoodleXml:
        return exportMoodleXml(title, records, out, diagnostics);
    case Format::Aiken:
        return exportAiken(records, out, diagnostics);
    }
    return false;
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
