/*
 * Prepares run records for keeping and converts them to JSON and back. Names are squeezed and cut
 * to a length, while the test's texts lose only NUL characters. toJson and runFromJson mirror each
 * other key by key, with small helpers in pairs for times, string lists and ticks, so a change on
 * one side needs the same change on the other. Reading is lenient about most fields but refuses a
 * record without its identity, state, file hash or times.
 */
#include "Record.h"

#include <QJsonArray>

namespace journal {

// Works in one pass: a blank or control character is only remembered, and one space is written
// when the next visible character comes. Leading blanks find kept empty and trailing ones are
// never written, so "  Ann \t Lee " becomes "Ann Lee".
QString cleanName(const QString &text, int maxLength)
{
    QString kept;
    kept.reserve(std::min<qsizetype>(text.size(), maxLength + 1));
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            // A control character between two letters parts them as a blank would.
            blank = !kept.isEmpty();
            continue;
        }
        if (blank) {
            kept.append(QLatin1Char(' '));
            blank = false;
        }
        kept.append(c);
        // The rest of a very long text cannot change the result, so reading stops once kept is
        // surely over the limit.
        if (kept.size() > maxLength + 1)
            break;
    }
    if (kept.size() > maxLength) {
        // Lengths count UTF-16 units. A high surrogate just before the cut would lose its other
        // half, so the cut moves back by one and the whole pair goes.
        qsizetype cut = maxLength;
        if (cut > 0 && kept.at(cut - 1).isHighSurrogate())
            --cut;
        kept.truncate(cut);
        // The cut can fall right after a space: "ab cd" with maxLength 3 becomes "ab " and then
        // "ab".
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
    }
    return kept;
}

QString cleanText(const QString &text)
{
    QString kept = text;
    kept.remove(QChar(0));
    return kept;
}

QString stateName(RunState state)
{
    return state == RunState::Finished ? QStringLiteral("finished") : QStringLiteral("interrupted");
}

std::optional<RunState> stateFromName(const QString &name)
{
    if (name == QLatin1String("finished"))
        return RunState::Finished;
    if (name == QLatin1String("interrupted"))
        return RunState::Interrupted;
    return std::nullopt;
}

QString utcText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QDateTime timeFromUtcText(const QString &text, int offsetSeconds)
{
    // Only the way the time is shown changes, not the moment: 09:00Z with an offset of 10800 comes
    // back as 12:00 at +03:00.
    QDateTime utc = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!utc.isValid())
        return {};
    return utc.toOffsetFromUtc(offsetSeconds);
}

namespace {

QJsonObject timeJson(const QDateTime &time)
{
    // The offset is stored beside the UTC text because the text alone no longer tells what the
    // local clock showed.
    return {{QStringLiteral("utc"), utcText(time)}, {QStringLiteral("offset"), time.offsetFromUtc()}};
}

QDateTime timeOfJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    return timeFromUtcText(
        object.value(QLatin1String("utc")).toString(), object.value(QLatin1String("offset")).toInt());
}

QJsonArray stringsJson(const QStringList &strings)
{
    return QJsonArray::fromStringList(strings);
}

QStringList stringsOfJson(const QJsonValue &value)
{
    QStringList strings;
    for (const QJsonValue &item : value.toArray())
        strings.append(item.toString());
    return strings;
}

// One character for each answer line, in order: ticks of true, false, true become "101". Reading
// back takes any character other than '1' as not ticked.
QString ticksText(const QList<bool> &ticks)
{
    QString text;
    for (const bool tick : ticks)
        text.append(tick ? QLatin1Char('1') : QLatin1Char('0'));
    return text;
}

QList<bool> ticksOfText(const QString &text)
{
    QList<bool> ticks;
    for (const QChar c : text)
        ticks.append(c == QLatin1Char('1'));
    return ticks;
}

} // namespace

QJsonObject toJson(const RunRecord &run)
{
    QJsonArray questions;
    for (const TestQuestion &question : run.test.questions) {
        QJsonArray flags;
        for (const int flag : question.rightFlags)
            flags.append(flag);
        questions.append(QJsonObject{{QStringLiteral("text"), question.text},
            {QStringLiteral("answers"), stringsJson(question.answers)}, {QStringLiteral("flags"), flags}});
    }
    QJsonArray asked;
    for (const AskedQuestion &question : run.asked)
        asked.append(QJsonObject{{QStringLiteral("index"), question.questionIndex},
            {QStringLiteral("ticks"), ticksText(question.ticks)}, {QStringLiteral("right"), question.right}});
    // Two keys are easy to mix up: "asked" is the number of questions asked, while "answers" at
    // this level is the list of asked questions. Inside a question of the test, "answers" holds
    // the answer texts.
    return {
        {QStringLiteral("runId"), run.runId},
        {QStringLiteral("state"), stateName(run.state)},
        {QStringLiteral("pupil"), run.pupil},
        {QStringLiteral("class"), run.className},
        {QStringLiteral("computer"), run.computer},
        {QStringLiteral("account"), run.osAccount},
        {QStringLiteral("test"),
            QJsonObject{{QStringLiteral("sha256"), run.test.sha256}, {QStringLiteral("title"), run.test.title},
                {QStringLiteral("fileName"), run.test.fileName}, {QStringLiteral("questions"), questions}}},
        {QStringLiteral("wanted"), run.wantedCount},
        {QStringLiteral("asked"), run.askedCount},
        {QStringLiteral("errors"), run.errorCount},
        {QStringLiteral("started"), timeJson(run.started)},
        {QStringLiteral("finished"), timeJson(run.finished)},
        {QStringLiteral("answers"), asked},
    };
}

// A missing key or one of the wrong type reads as an empty text, 0 or false and does not stop the
// reading. Only the checks after the state and at the end turn a record down.
std::optional<RunRecord> runFromJson(const QJsonObject &object)
{
    RunRecord run;
    run.runId = object.value(QLatin1String("runId")).toString();
    const std::optional<RunState> state = stateFromName(object.value(QLatin1String("state")).toString());
    if (run.runId.isEmpty() || !state)
        return std::nullopt;
    run.state = *state;
    run.pupil = object.value(QLatin1String("pupil")).toString();
    run.className = object.value(QLatin1String("class")).toString();
    run.computer = object.value(QLatin1String("computer")).toString();
    run.osAccount = object.value(QLatin1String("account")).toString();
    const QJsonObject test = object.value(QLatin1String("test")).toObject();
    run.test.sha256 = test.value(QLatin1String("sha256")).toString();
    run.test.title = test.value(QLatin1String("title")).toString();
    run.test.fileName = test.value(QLatin1String("fileName")).toString();
    for (const QJsonValue &value : test.value(QLatin1String("questions")).toArray()) {
        const QJsonObject item = value.toObject();
        TestQuestion question;
        question.text = item.value(QLatin1String("text")).toString();
        question.answers = stringsOfJson(item.value(QLatin1String("answers")));
        for (const QJsonValue &flag : item.value(QLatin1String("flags")).toArray())
            question.rightFlags.append(flag.toInt());
        run.test.questions.append(question);
    }
    run.wantedCount = object.value(QLatin1String("wanted")).toInt();
    run.askedCount = object.value(QLatin1String("asked")).toInt();
    run.errorCount = object.value(QLatin1String("errors")).toInt();
    run.started = timeOfJson(object.value(QLatin1String("started")));
    run.finished = timeOfJson(object.value(QLatin1String("finished")));
    for (const QJsonValue &value : object.value(QLatin1String("answers")).toArray()) {
        const QJsonObject item = value.toObject();
        run.asked.append({item.value(QLatin1String("index")).toInt(),
            ticksOfText(item.value(QLatin1String("ticks")).toString()), item.value(QLatin1String("right")).toBool()});
    }
    // The hash names the version of the test the answers belong to, and an invalid time here means
    // that its text was missing or could not be parsed.
    if (run.test.sha256.isEmpty() || !run.started.isValid() || !run.finished.isValid())
        return std::nullopt;
    return run;
}

// Takes the record by value, so the caller's own stays as it was. Question and answer texts keep
// their full length and line breaks, since only names are bounded.
RunRecord cleaned(RunRecord run)
{
    run.pupil = cleanName(run.pupil, MaxPupilLength);
    run.className = cleanName(run.className, MaxClassLength);
    run.computer = cleanName(run.computer, MaxNameLength);
    run.osAccount = cleanName(run.osAccount, MaxNameLength);
    run.test.fileName = cleanName(run.test.fileName, MaxNameLength);
    run.test.title = cleanText(run.test.title);
    for (TestQuestion &question : run.test.questions) {
        question.text = cleanText(question.text);
        for (QString &answer : question.answers)
            answer = cleanText(answer);
    }
    return run;
}

} // namespace journal
