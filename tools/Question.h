#pragma once

#include "common/QuestionRecord.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The questions as the exchange formats see them, what becomes of them on the way into and
// out of a test file, and the messages about it. One place for the rules that every format
// shares: how many answers a record holds, what it stores of a text, which questions a format
// can express and how the right answers of a multiple-answer question share the credit.
namespace quiztool {

struct Answer
{
    QString text;
    bool right = false;

    friend bool operator==(const Answer &, const Answer &) = default;
};

// A question with plain texts of any length; line and name say where it came from.
struct Question
{
    QString text;
    QList<Answer> answers;
    int line = 0;
    QString name;
    // Pictures were dropped from its texts; superscripts and subscripts were written as ^ and _.
    bool hadImage = false;
    bool hadIndices = false;
};

// What a message is about, so that tests and callers can tell them apart without reading them.
enum class Problem {
    SkippedType, // a question type that a test cannot hold
    Malformed, // the input breaks the format's rules here
    TooManyAnswers, // more answers than a record holds
    NoAnswers, // a multiple-choice question without answers
    NoRightAnswer, // imported all the same: the pupil must tick nothing
    MeaningChanged, // partial credit or several right answers of a single-answer question
    TextStored, // cut to 255 characters or characters changed to '?'
    ImageDropped,
    EmptyAnswerDropped,
    NotUtf8, // lines read as Windows-1251
    LimitReached, // more questions than one test may take
    NothingImported,
    NotExpressible, // export: left out
    OddFlag, // export: a flag byte other than 0 and 1, taken as wrong
    CharacterReplaced, // a control character the test or the format cannot carry
    QuestionsRunTogether, // no blank line before a question: read as a question of its own
    NoText, // a question with no text, or only a picture
    IndicesWritten, // superscripts and subscripts written as ^2 and _2
    ReadAsCp1251, // the whole file read as Windows-1251: a notice, nothing changed
};

// Whether the message only tells how the input was read: it changes nothing and is no fault.
inline bool isNotice(Problem problem)
{
    return problem == Problem::ReadAsCp1251;
}

// One message about the input or about what became of it. line is a line of the input (0
// when there is none), question the number of a question of a test (0 when not), name the
// question's name in the input. skipped: the question it is about was not taken.
struct Diagnostic
{
    Problem problem;
    QString text;
    int line = 0;
    int question = 0;
    QString name;
    bool skipped = false;
};

using Diagnostics = QList<Diagnostic>;

// "source:line: вопрос «name»: text", as one line for standard error.
QString formatDiagnostic(const QString &source, const Diagnostic &diagnostic);

// The most questions one import takes: far beyond any test a class takes, and a bound on the
// memory a hostile input can make the import hold (a record is 3088 bytes).
inline constexpr int MaxImportedQuestions = 250000;

// Collects the questions of one import as test file records. Every importer hands each
// question it read to add(), or its reason to skip(), so that no question is lost without a
// word; the checks that depend on the test file (the answers a record holds, what a short
// string stores, a text at all) are made here once.
class ImportSink
{
public:
    explicit ImportSink(Diagnostics &diagnostics, int limit = MaxImportedQuestions)
        : m_diagnostics(diagnostics)
        , m_limit(limit)
    {
    }

    // Stores the question, or reports why it cannot be and drops it. Texts lose control
    // characters (they become blanks, with a message) and the white space at their ends;
    // empty answers are dropped. Once the limit is reached, further questions are counted but not kept.
    void add(Question question);
    // The question at this line is not taken, for this reason.
    void skip(Problem problem, const QString &text, int line, const QString &name = {});
    // A message about the input that drops no question.
    void report(Problem problem, const QString &text, int line, const QString &name = {});
    // A category of the input; the first one may name the test.
    void category(const QString &name);

    const QList<quiz::QuestionRecord> &records() const { return m_records; }
    QList<quiz::QuestionRecord> takeRecords() { return std::move(m_records); }
    const QString &firstCategory() const { return m_category; }
    // The line of every question handed to add() or skip(), taken or not, and how many
    // category entries there were: what a check of the importers counts against the input.
    const QList<int> &questionLines() const { return m_lines; }
    int categories() const { return m_categories; }

private:
    Diagnostics &m_diagnostics;
    QList<quiz::QuestionRecord> m_records;
    QList<int> m_lines;
    QString m_category;
    int m_categories = 0;
    int m_limit;
    qint64 m_overLimit = 0;
};

// What a short string stores of the text, and in words why that differs from it; an empty
// reason when the text is stored as it stands.
struct StoredText
{
    quiz::ShortString field;
    QString text;
    QString reason;
};
StoredText storedText(const QString &text);

// The record's question as plain texts; a flag byte other than 0 and 1 is read as wrong, as
// the editor shows it.
Question questionOf(const quiz::QuestionRecord &record);

// Which questions a format can hold. singleOnly: the format has no multiple-answer questions.
struct ExportRules
{
    bool singleOnly = false;
    // The fewest answers a question of the format has (Aiken's reader refuses one alone).
    int minAnswers = 1;
    // The format keeps line breaks in texts (GIFT writes them as \n, XML as they are).
    bool keepsLineBreaks = true;
};

// A question of a test as an exporter writes it: its texts as the test holds them, in
// Windows-1251, with what the format cannot carry made blanks, and its answers without the
// empty ones. The texts are views of the record, or of copies that live until the next
// question.
struct ExportQuestion
{
    QByteArrayView text;
    int answerCount = 0;
    std::array<QByteArrayView, quiz::QuestionRecord::MaxAnswers> answers{};
    std::array<bool, quiz::QuestionRecord::MaxAnswers> right{};
    int rightCount = 0;
};

// Calls write(question, number) for every question of the test that the format can express,
// with its texts made fit for the format, and reports the others and what was changed.
// Returns false as soon as write() does.
bool forEachExpressible(const QList<quiz::QuestionRecord> &records, const ExportRules &rules, Diagnostics &diagnostics,
    const std::function<bool(const ExportQuestion &, int)> &write);

// The weights in percent, as the platform writes them, of the answers of a multiple-answer
// question: the right ones share 100 % in steps that the platform accepts, each wrong one
// takes −100 %, so that one wrong tick costs the whole question.
QStringList multipleAnswerWeights(const QList<Answer> &answers);
// The weight of one answer of them: nthRight counts the right answers before it.
const char *multipleAnswerWeight(bool right, int rightCount, int nthRight);

// The bytes of a stored text, in Windows-1251.
QByteArrayView storedBytes(const quiz::ShortString &s);
// For every byte of a stored text whether it stands for white space (as QString::trimmed()
// takes it).
const std::array<bool, 256> &spaceBytes();

// How many answers are right.
int rightCount(const QList<Answer> &answers);

// The Russian letter of the answer at index (а, б, в, г, д, е, ж, и, к, л, м: the letters a
// list is lettered with, without ё, з and й).
QString answerLetter(int index);

// An answer of a multiple-choice question as the formats give it: with its share of the
// credit, 1 for full.
struct WeightedAnswer
{
    QString text;
    double fraction = 0;
};

// Gives the question these answers as the runner scores them, and reports where that changes
// the question: in a single-answer question only full credit is right (an answer with part of
// it becomes wrong, and several full ones must all be ticked); in a multiple-answer question
// every positive share is right.
void addChoices(Question &question, const QList<WeightedAnswer> &answers, bool singleAnswer, ImportSink &sink);

// Whether a fraction of credit read from a file makes an answer right (see addChoices).
bool isRight(double fraction, bool singleAnswer);

// The text as a test keeps it: control characters other than tab and line break become
// blanks, and the blanks at its ends go.
QString plainLine(const QString &text);

// "«text»" with the text shortened for a message.
QString quoted(const QString &text);

} // namespace quiztool
