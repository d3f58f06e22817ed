/*
 * Carries quiz questions between text formats and the fixed-size records of a test, and notes what
 * is lost on the way. On import, addChoices turns fractions of credit into right or wrong, and
 * ImportSink::add cleans a question, checks it and either fills a record or skips it with a
 * diagnostic. On export, forEachExpressible goes through the records, leaves out what the format's
 * rules do not admit and hands the rest to a callback as views of bytes. Both directions share one
 * idea of a blank, QChar::isSpace, and both report through Diagnostic, which formatDiagnostic
 * turns into a line of text.
 */
#include "Question.h"

#include "Html.h"

#include "common/Cp1251.h"
#include "common/ShortString.h"

#include <algorithm>
#include <array>

namespace quiztool {
namespace {

using quiz::QuestionRecord;
using quiz::ShortString;

// Fractions of credit run up to 1 and may carry rounding errors, so anything within this distance
// of 0 or 1 counts as none or full: 0.9999995 is full, 0.5 is partial.
constexpr double Epsilon = 1e-6;

// A share of credit between none and full: the runner knows only right and wrong.
bool isPartial(double fraction)
{
    return fraction > Epsilon && fraction < 1 - Epsilon;
}

QString stored(const QString &what, const StoredText &s)
{
    // The three texts go into one arg call, which fills the places in a single pass. With chained
    // calls, a "%2" inside a question's own text would be taken for a place to fill.
    return QStringLiteral("%1 %2, будет сохранено: «%3»").arg(what, s.reason, s.text);
}

bool isBlank(QByteArrayView text)
{
    const std::array<bool, 256> &isSpace = spaceBytes();
    // An empty text counts as blank too. The cast matters because char may be signed: a Cyrillic
    // byte such as 0xE0 would otherwise become a negative index into the table.
    return std::all_of(text.begin(), text.end(), [&](char c) { return isSpace[static_cast<unsigned char>(c)]; });
}

// Control characters other than the line break that the format keeps: no format carries them
// (XML 1.0 forbids them, GIFT and Aiken end lines at a carriage return). They become blanks,
// in room of the caller's when there are any.
QByteArrayView fitForExport(
    QByteArrayView text, bool keepsLineBreaks, std::array<char, ShortString::MaxLength> &room, bool &changed)
{
    const auto unfit = [keepsLineBreaks](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && !(keepsLineBreaks && c == '\n');
    };
    // The common case copies nothing: the result views the caller's text. After a change it views
    // room instead, so both must outlive the result.
    if (std::none_of(text.begin(), text.end(), unfit))
        return text;
    // Set but never cleared here, so a caller can pass the same flag for several texts and learn
    // whether one of them changed.
    changed = true;
    // One byte replaces one byte, so the length stays the same, and room suffices for a text no
    // longer than ShortString::MaxLength.
    std::replace_copy_if(text.begin(), text.end(), room.begin(), unfit, ' ');
    return QByteArrayView(room.data(), text.size());
}

// The digit, sign or letter that a superscript (^) or subscript (_) character stands for, or 0.
char16_t indexCharacter(char16_t c, char16_t &mark)
{
    // Placed by digit, since Unicode keeps superscript 1, 2 and 3 apart from the others, while the
    // subscripts run on from U+2080. For U+2082 the loop stops at d = 2, sets mark to '_' and
    // returns '2'. The digit zero comes back as the character '0', so a plain 0 is free to mean
    // none, and then mark is left alone.
    static constexpr char16_t Superscripts[] = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
    for (char16_t d = 0; d < 10; ++d) {
        if (c == Superscripts[d] || c == char16_t(0x2080 + d)) {
            mark = c == Superscripts[d] ? u'^' : u'_';
            return char16_t(u'0' + d);
        }
    }
    switch (c) {
    case 0x207A:
        mark = u'^';
        return u'+';
    case 0x207B:
        mark = u'^';
        return u'-';
    case 0x207F:
        mark = u'^';
        return u'n';
    case 0x208A:
        mark = u'_';
        return u'+';
    case 0x208B:
        mark = u'_';
        return u'-';
    default:
        return 0;
    }
}

// Superscript and subscript characters typed as such ("x²", "H₂O"), which Windows-1251 lacks,
// written as the HTML ones are: "x^2", "H_2O", "x^(n+1)". Whether there were any.
bool writeIndices(QString &text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) {
            char16_t mark = 0;
            return indexCharacter(c.unicode(), mark) != 0;
        }))
        return false;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size();) {
        char16_t mark = 0;
        if (indexCharacter(text[i].unicode(), mark) == 0) {
            out += text[i++];
            continue;
        }
        QString index;
        // Gathers the run of characters with the same mark, so that "x²³" gives one index "23".
        // The first pass reads the character that set mark again, so at least one is taken and the
        // outer loop moves on. Where a superscript is followed by a subscript, the run ends
        // without stepping over it, and the outer loop starts a new index there.
        for (char16_t next = 0; i < text.size(); ++i) {
            const char16_t c = indexCharacter(text[i].unicode(), next);
            if (c == 0 || next != mark)
                break;
            index += QChar(c);
        }
        out += writtenIndex(QChar(mark), index);
    }
    text = out;
    return true;
}

} // namespace

QByteArrayView storedBytes(const ShortString &s)
{
    // The text begins after the field's first byte, and length() tells how much of the rest is in
    // use. The view owns nothing, so the ShortString must outlive it.
    return QByteArrayView(reinterpret_cast<const char *>(s.field().data() + 1), s.length());
}

const std::array<bool, 256> &spaceBytes()
{
    // Built once, on the first call, by decoding each byte value, so that testing stored bytes
    // agrees with what QChar::isSpace says of the decoded text.
    static const std::array<bool, 256> space = [] {
        std::array<bool, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[std::size_t(b)] = QChar(quiz::cp1251::decodeByte(static_cast<unsigned char>(b))).isSpace();
        return table;
    }();
    return space;
}

// A text as a test keeps it: control characters other than tab and line break carry nothing
// a pupil could read, and blanks at the ends of a text are lost by the text formats anyway.
QString plainLine(const QString &text)
{
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; };
    // The check for an empty text comes first because front() and back() need at least one
    // character.
    const bool plain = std::none_of(text.begin(), text.end(), isControl) &&
                       (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace()));
    if (plain)
        return text;
    QString out = text;
    // Replaced before trimming, so that a control character at an end goes altogether: "\x01abc"
    // becomes " abc" and then "abc".
    std::replace_if(out.begin(), out.end(), isControl, QLatin1Char(' '));
    return out.trimmed();
}

QString formatDiagnostic(const QString &source, const Diagnostic &d)
{
    QString line = source;
    if (d.line > 0)
        line += QLatin1Char(':') + QString::number(d.line);
    line += QStringLiteral(": ");
    if (!d.name.isEmpty())
        line += QStringLiteral("вопрос %1: ").arg(quoted(d.name));
    else if (d.question > 0)
        line += QStringLiteral("вопрос %1: ").arg(d.question);
    return line + d.text;
}

// An empty reason means that the text is held unchanged, and callers rely on this to decide
// whether to report. The text returned is what the field decodes to.
StoredText storedText(const QString &text)
{
    // Most texts are held as they stand; only the others are decoded again to show what remains.
    if (text.size() <= ShortString::MaxLength && quiz::cp1251::canEncode(text))
        return StoredText{ShortString(text), text, {}};
    const ShortString cut(text);
    // A cut may leave a blank at the new end, which the text formats would lose.
    StoredText s{cut, cut.text().trimmed(), {}};
    // The encoding has one byte per character, so the sizes differ only if trimming took something
    // off. The field is then made again to agree with the text shown.
    if (s.text.size() != cut.length())
        s.field = ShortString(s.text);
    QStringList reasons;
    // Counted in code points, not in UTF-16 units: an emoji takes two units but is one character
    // to the reader. A text over the limit only by such pairs gets just the second reason, as
    // Windows-1251 has none of them.
    if (text.toUcs4().size() > ShortString::MaxLength)
        reasons << QStringLiteral("длиннее %1 знаков").arg(ShortString::MaxLength);
    if (!quiz::cp1251::canEncode(text))
        reasons << QStringLiteral("со знаками, которых нет в кодировке Windows-1251 (они станут «?»)");
    s.reason = reasons.join(QStringLiteral(" и "));
    return s;
}

void ImportSink::report(Problem problem, const QString &text, int line, const QString &name)
{
    m_diagnostics.append(Diagnostic{problem, text, line, 0, name});
}

// Unlike report, this also records the question's line and marks the diagnostic as one for a
// question left out.
void ImportSink::skip(Problem problem, const QString &text, int line, const QString &name)
{
    m_lines.append(line);
    m_diagnostics.append(Diagnostic{problem, text, line, 0, name, true});
}

void ImportSink::category(const QString &name)
{
    // Every category is counted, but only the first name that is not blank is kept. A name of
    // blanks alone comes out of plainLine empty, so the next one still gets its chance.
    ++m_categories;
    if (m_category.isEmpty())
        m_category = plainLine(name);
}

void ImportSink::add(Question q)
{
    // A NUL byte or another control character means a damaged text more often than not.
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; };
    // Looked for before plainLine runs, since that replaces these characters and leaves nothing to
    // report.
    bool control = std::any_of(q.text.begin(), q.text.end(), isControl);
    for (const Answer &a : std::as_const(q.answers))
        control = control || std::any_of(a.text.begin(), a.text.end(), isControl);
    if (control)
        report(Problem::CharacterReplaced,
            QStringLiteral("в тексте управляющие знаки (например, нулевой байт): они заменены пробелами"), q.line,
            q.name);
    q.text = plainLine(q.text);
    // Done before the text is measured and encoded: the encoding would turn "²" into "?", and "x²"
    // grows from two characters to three as "x^2".
    bool indices = writeIndices(q.text);
    const qsizetype before = q.answers.size();
    for (Answer &a : q.answers) {
        a.text = plainLine(a.text);
        // The call stands on the left of the || so that it runs for each answer. The other way
        // round, the first text with an index would stop the rest from being rewritten.
        indices = writeIndices(a.text) || indices;
    }
    q.hadIndices = q.hadIndices || indices;
    q.answers.removeIf([](const Answer &a) { return a.text.isEmpty(); });
    // If no answer is left, the report of a question without answers, further down, covers it.
    if (q.answers.size() < before && !q.answers.isEmpty())
        report(Problem::EmptyAnswerDropped, QStringLiteral("пустые варианты ответа опущены"), q.line, q.name);

    if (m_records.size() >= m_limit) {
        // Only the first question over the limit gets a diagnostic. Later ones are counted and
        // their lines recorded, so each way through this method adds exactly one entry to m_lines.
        if (m_overLimit++ == 0)
            skip(Problem::LimitReached,
                QStringLiteral("в одном тесте не больше %1 вопросов: этот и все следующие пропущены").arg(m_limit),
                q.line, q.name);
        else
            m_lines.append(q.line);
        return;
    }
    // A question the pupil cannot read is no question: quiztool check would reject it and
    // print would show a bare number.
    if (q.text.isEmpty()) {
        skip(Problem::NoText,
            q.hadImage ? QStringLiteral("в вопросе только картинка, а картинки в тест не переносятся; пропущен")
                       : QStringLiteral("у вопроса нет текста; пропущен"),
            q.line, q.name);
        return;
    }
    if (q.hadImage)
        report(Problem::ImageDropped, QStringLiteral("картинки в тест не переносятся и опущены"), q.line, q.name);
    if (q.hadIndices)
        report(Problem::IndicesWritten,
            QStringLiteral("верхние и нижние индексы записаны знаками ^ и _ (x^2, H_2O): в кодировке Windows-1251 "
                           "их нет"),
            q.line, q.name);
    if (q.answers.isEmpty()) {
        skip(Problem::NoAnswers, QStringLiteral("нет вариантов ответа, вопрос пропущен"), q.line, q.name);
        return;
    }
    if (q.answers.size() > QuestionRecord::MaxAnswers) {
        // Keeping the first eleven could drop the right answer and change the question.
        skip(Problem::TooManyAnswers,
            QStringLiteral("%1 вариантов ответа, а вопрос теста вмещает не больше %2; вопрос пропущен")
                .arg(q.answers.size())
                .arg(QuestionRecord::MaxAnswers),
            q.line, q.name);
        return;
    }
    if (rightCount(q.answers) == 0)
        report(Problem::NoRightAnswer,
            QStringLiteral("ни один ответ не отмечен верным: в тесте ответ на этот вопрос засчитают, только если "
                           "ученик не отметит ни одного варианта"),
            q.line, q.name);

    // Filled where it stays, as a record is large.
    m_lines.append(q.line);
    // The pointer holds only while m_records does not grow. The reports below append to the
    // diagnostics alone, so it stays good to the end of the method.
    QuestionRecord *record = &m_records.emplaceBack();
    const StoredText text = storedText(q.text);
    if (!text.reason.isEmpty())
        report(Problem::TextStored, stored(QStringLiteral("текст вопроса"), text), q.line, q.name);
    record->QuestionText = text.field;
    record->AnswerCount = qint32(q.answers.size());
    for (qsizetype i = 0; i < q.answers.size(); ++i) {
        const StoredText answer = storedText(q.answers[i].text);
        if (!answer.reason.isEmpty())
            report(Problem::TextStored, stored(QStringLiteral("ответ %1)").arg(answerLetter(int(i))), answer), q.line,
                q.name);
        // The index stays inside the record's arrays because more than MaxAnswers answers were
        // turned away above.
        record->Answers[std::size_t(i)] = answer.field;
        record->RightFlags[std::size_t(i)] = q.answers[i].right ? 1 : 0;
    }
}

Question questionOf(const QuestionRecord &record)
{
    Question q;
    q.text = record.QuestionText.text();
    q.answers.reserve(record.answersInUse());
    // Only a flag of exactly 1 makes an answer right, the same rule as in forEachExpressible; a
    // flag of 2 reads as wrong.
    for (int i = 0; i < record.answersInUse(); ++i)
        q.answers.append(Answer{record.Answers[std::size_t(i)].text(), record.RightFlags[std::size_t(i)] == 1});
    return q;
}

// Calls write for each record that the rules admit, with the record's number from 1. Skipped
// records keep their numbers: if the second is left out, the third is still written as 3. Returns
// false as soon as write does, leaving the remaining records untouched. The views in the
// ExportQuestion point into the records or into fitted, which later questions overwrite, so write
// must not keep them.
bool forEachExpressible(const QList<QuestionRecord> &records, const ExportRules &rules, Diagnostics &diagnostics,
    const std::function<bool(const ExportQuestion &, int)> &write)
{
    // Room for the texts that had a character to change: the question's and its answers'.
    std::array<std::array<char, ShortString::MaxLength>, QuestionRecord::MaxAnswers + 1> fitted;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const int number = int(i + 1);
        const auto say = [&](Problem problem, const QString &text) {
            diagnostics.append(Diagnostic{problem, text, 0, number, {}});
        };
        const QuestionRecord &record = records[i];
        const int count = record.answersInUse();
        ExportQuestion q;
        // The platform takes no empty answer; leaving it out changes nothing for the pupil
        // unless it was the right one, and then the checks below tell.
        bool dropped = false;
        for (int a = 0; a < count; ++a) {
            const QByteArrayView answer = storedBytes(record.Answers[std::size_t(a)]);
            if (isBlank(answer)) {
                dropped = true;
                continue;
            }
            const bool right = record.RightFlags[std::size_t(a)] == 1;
            // Answers move up over the dropped ones: of three with a blank second, the third lands
            // at index 1. Its right flag moves with it.
            q.answers[std::size_t(q.answerCount)] = answer;
            q.right[std::size_t(q.answerCount)] = right;
            ++q.answerCount;
            q.rightCount += right ? 1 : 0;
        }
        if (dropped)
            say(Problem::EmptyAnswerDropped, QStringLiteral("пустые варианты ответа опущены"));
        if (q.answerCount == 0) {
            say(Problem::NotExpressible,
                QStringLiteral("без вариантов ответа, а в этом формате такой не записать; пропущен"));
            continue;
        }
        if (q.answerCount < rules.minAnswers) {
            say(Problem::NotExpressible,
                QStringLiteral("один вариант ответа, а в этом формате их должно быть хотя бы %1; пропущен")
                    .arg(rules.minAnswers));
            continue;
        }
        // A question whose only right answer was blank ends here, as that answer was not counted.
        if (q.rightCount == 0) {
            say(Problem::NotExpressible,
                QStringLiteral("без верного ответа, а в этом формате такой не записать; пропущен"));
            continue;
        }
        if (rules.singleOnly && q.rightCount > 1) {
            say(Problem::NotExpressible,
                QStringLiteral("верных ответов %1, а этот формат допускает только один; пропущен").arg(q.rightCount));
            continue;
        }
        // Goes through the record's own answers, not the closed-up list, so that the letter
        // reported is the one in the test.
        for (int a = 0; a < count; ++a) {
            const quint8 flag = record.RightFlags[std::size_t(a)];
            if (flag > 1)
                say(Problem::OddFlag, QStringLiteral("ответ %1) отмечен байтом %2, а не 0 или 1: записан неверным")
                                          .arg(answerLetter(a))
                                          .arg(flag));
        }
        bool changed = false;
        // Slot 0 of fitted belongs to the question and slot a + 1 to answer a, so no two texts of
        // a question share room.
        q.text = fitForExport(storedBytes(record.QuestionText), rules.keepsLineBreaks, fitted[0], changed);
        for (int a = 0; a < q.answerCount; ++a)
            q.answers[std::size_t(a)] =
                fitForExport(q.answers[std::size_t(a)], rules.keepsLineBreaks, fitted[std::size_t(a) + 1], changed);
        if (changed)
            say(Problem::CharacterReplaced,
                QStringLiteral("управляющие знаки или переводы строк, которых формат не передаёт, заменены пробелами"));
        if (!write(q, number))
            return false;
    }
    return true;
}

// The weight in per cent, as text, where nthRight counts the right answers before this one from 0.
// Each wrong answer takes away the full mark.
const char *multipleAnswerWeight(bool right, int rightCount, int nthRight)
{
    // The shares that the platform's list of grades holds; eleven right answers have no
    // equal share there, so nine take 10 % and two 5 %.
    static const std::array<const char *, 11> equalShare = {
        "100", "50", "33.33333", "25", "20", "16.66667", "14.28571", "12.5", "11.11111", "10", nullptr};
    if (!right)
        return "-100";
    // The clamp keeps the index within the table for counts below 1 or above 11.
    const char *share = equalShare[std::size_t(std::clamp(rightCount, 1, 11) - 1)];
    // Only the entry for eleven is null. Answers 0 to 8 then get 10 and answers 9 and 10 get 5: 9
    // × 10 + 2 × 5 = 100.
    return share ? share : (nthRight < 9 ? "10" : "5");
}

QStringList multipleAnswerWeights(const QList<Answer> &answers)
{
    const int right = rightCount(answers);
    QStringList weights;
    int nthRight = 0;
    // For right, wrong, right this gives "50", "-100", "50".
    for (const Answer &answer : answers) {
        weights << QString::fromLatin1(multipleAnswerWeight(answer.right, right, nthRight));
        nthRight += answer.right ? 1 : 0;
    }
    return weights;
}

int rightCount(const QList<Answer> &answers)
{
    int n = 0;
    for (const Answer &a : answers)
        n += a.right ? 1 : 0;
    return n;
}

QString answerLetter(int index)
{
    static const QString letters = QStringLiteral("абвгдежиклм");
    // Past the eleven letters the number counted from 1 stands in: index 0 gives "а", index 11
    // gives "12".
    return index >= 0 && index < letters.size() ? QString(letters.at(index)) : QString::number(index + 1);
}

// Appends the answers in their order and reports each change of meaning once per question, not per
// answer. The line and name in q must be set beforehand, as the reports use them. With a single
// answer, fractions 1, 0.5 and 0 become right, wrong, wrong with one report; with several answers
// allowed, 0.5 and 0.5 are both right and nothing is reported.
void addChoices(Question &q, const QList<WeightedAnswer> &answers, bool singleAnswer, ImportSink &sink)
{
    int fullInSingle = 0;
    bool partial = false;
    for (const WeightedAnswer &a : answers) {
        const bool right = isRight(a.fraction, singleAnswer);
        partial = partial || (singleAnswer && isPartial(a.fraction));
        fullInSingle += singleAnswer && right ? 1 : 0;
        q.answers.append(Answer{a.text, right});
    }
    if (partial)
        sink.report(Problem::MeaningChanged,
            QStringLiteral("ответы с частью оценки записаны неверными: в тесте ответ либо верен, либо нет"), q.line,
            q.name);
    if (fullInSingle > 1)
        sink.report(Problem::MeaningChanged,
            QStringLiteral(
                "несколько полностью верных ответов в вопросе с одним ответом: в тесте отметить надо будет каждый"),
            q.line, q.name);
}

bool isRight(double fraction, bool singleAnswer)
{
    // With several answers allowed, a share above zero marks a right answer, since the full mark
    // is divided among them: 0.33333 is right there but wrong in a question with a single answer.
    // Zero and negative fractions are wrong in both.
    return singleAnswer ? fraction >= 1 - Epsilon : fraction > Epsilon;
}

QString quoted(const QString &text)
{
    constexpr qsizetype Shown = 60;
    QString shown = text.size() > Shown ? text.left(Shown) + QStringLiteral("…") : text;
    // Keeps the diagnostic on one line when the quoted text has line breaks.
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("«%1»").arg(shown);
}

} // namespace quiztool
