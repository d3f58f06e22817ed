#pragma once

// Questions and messages written short, so that a table row states a whole case in a line:
// "Столица?{+Москва|-Казань}" is a question whose first answer is right, and
// "SkippedType@3" a message of that kind about line 3.

#include "Formats.h"
#include "Question.h"

#include "common/QuestionRecord.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace toolstest {

using quiztool::Diagnostics;
using quiztool::Problem;

inline QString problemName(Problem p)
{
    switch (p) {
    case Problem::SkippedType:
        return QStringLiteral("SkippedType");
    case Problem::Malformed:
        return QStringLiteral("Malformed");
    case Problem::TooManyAnswers:
        return QStringLiteral("TooManyAnswers");
    case Problem::NoAnswers:
        return QStringLiteral("NoAnswers");
    case Problem::NoRightAnswer:
        return QStringLiteral("NoRightAnswer");
    case Problem::MeaningChanged:
        return QStringLiteral("MeaningChanged");
    case Problem::TextStored:
        return QStringLiteral("TextStored");
    case Problem::ImageDropped:
        return QStringLiteral("ImageDropped");
    case Problem::EmptyAnswerDropped:
        return QStringLiteral("EmptyAnswerDropped");
    case Problem::NotUtf8:
        return QStringLiteral("NotUtf8");
    case Problem::LimitReached:
        return QStringLiteral("LimitReached");
    case Problem::NothingImported:
        return QStringLiteral("NothingImported");
    case Problem::NotExpressible:
        return QStringLiteral("NotExpressible");
    case Problem::OddFlag:
        return QStringLiteral("OddFlag");
    case Problem::CharacterReplaced:
        return QStringLiteral("CharacterReplaced");
    case Problem::QuestionsRunTogether:
        return QStringLiteral("QuestionsRunTogether");
    case Problem::NoText:
        return QStringLiteral("NoText");
    case Problem::IndicesWritten:
        return QStringLiteral("IndicesWritten");
    case Problem::ReadAsCp1251:
        return QStringLiteral("ReadAsCp1251");
    }
    return QStringLiteral("?");
}

// "Kind@line" for an import, "Kind#question" for an export.
inline QStringList problems(const Diagnostics &diagnostics)
{
    QStringList out;
    for (const quiztool::Diagnostic &d : diagnostics) {
        QString s = problemName(d.problem);
        if (d.line > 0)
            s += QStringLiteral("@%1").arg(d.line);
        if (d.question > 0)
            s += QStringLiteral("#%1").arg(d.question);
        out << s;
    }
    return out;
}

// "text{+right|-wrong}"; a flag other than 0 and 1 shows as "?".
inline QString describe(const quiz::QuestionRecord &r)
{
    QStringList answers;
    for (int i = 0; i < r.AnswerCount; ++i) {
        const quint8 flag = r.RightFlags[std::size_t(i)];
        answers << (flag == 1      ? QStringLiteral("+")
                       : flag == 0 ? QStringLiteral("-")
                                   : QStringLiteral("?")) +
                       r.Answers[std::size_t(i)].text();
    }
    return r.QuestionText.text() + QLatin1Char('{') + answers.join(QLatin1Char('|')) + QLatin1Char('}');
}

inline QStringList describe(const QList<quiz::QuestionRecord> &records)
{
    QStringList out;
    for (const quiz::QuestionRecord &r : records)
        out << describe(r);
    return out;
}

// The record that "text{+a|-b}" describes (no | in the texts, no { in the answers).
inline quiz::QuestionRecord record(const QString &described)
{
    quiz::QuestionRecord r;
    const qsizetype open = described.lastIndexOf(QLatin1Char('{'));
    r.QuestionText = described.left(open);
    const QString inner = described.mid(open + 1, described.size() - open - 2);
    const QStringList answers = inner.isEmpty() ? QStringList() : inner.split(QLatin1Char('|'));
    r.AnswerCount = qint32(answers.size());
    for (qsizetype i = 0; i < answers.size(); ++i) {
        r.Answers[std::size_t(i)] = answers[i].mid(1);
        r.RightFlags[std::size_t(i)] = answers[i].startsWith(QLatin1Char('+')) ? 1 : 0;
    }
    return r;
}

inline QList<quiz::QuestionRecord> records(const QStringList &described)
{
    QList<quiz::QuestionRecord> out;
    for (const QString &d : described)
        out << record(d);
    return out;
}

using quiztool::importAll;
using quiztool::Imported;

struct Exported
{
    QByteArray bytes;
    Diagnostics diagnostics;
    bool written = false;
};

inline Exported exportRecords(
    const quiztool::Format &format, const QList<quiz::QuestionRecord> &records, const QString &title = QString())
{
    Exported result;
    QBuffer buffer(&result.bytes);
    buffer.open(QIODevice::WriteOnly);
    result.written = format.write(title, records, buffer, result.diagnostics);
    return result;
}

// The files of our own that show the rules of each format, beside the tests.
inline QString dataFile(const QString &name)
{
    return QDir(QStringLiteral(QUIZ_TOOLS_DATA_DIR)).filePath(name);
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace toolstest
