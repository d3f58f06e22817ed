#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace journal {

// How a run ended: at its result box, or abandoned before it (the program closed, a new run
// started) with what was asked so far.
enum class RunState { Finished, Interrupted };

// The longest pupil's name and class kept; longer ones are cut there (the dialog takes no
// more either).
inline constexpr int MaxPupilLength = 100;
inline constexpr int MaxClassLength = 40;
// The longest computer name, account and file name kept.
inline constexpr int MaxNameLength = 255;

// A name as the journal keeps it: control characters (NUL among them, which PostgreSQL's text
// cannot hold) and surrounding blanks dropped, runs of blanks made one, at most maxLength
// characters (a surrogate pair is never split).
QString cleanName(const QString &text, int maxLength);
// A text of the test as kept: only NUL dropped (line breaks stay).
QString cleanText(const QString &text);

// One question of the test as its file holds it: the text, the answers in use and their
// marks (1 right, 0 wrong, another byte as the file had it).
struct TestQuestion
{
    QString text;
    QStringList answers;
    QList<int> rightFlags;
};

// The test a run was taken from: kept once per file hash, however many runs it had.
struct TestInfo
{
    QString sha256; // lower-case hex of the file's bytes
    QString title;
    QString fileName; // the file's name, without its folder
    QList<TestQuestion> questions;
};

// One question asked in a run, in the order asked.
struct AskedQuestion
{
    int questionIndex = 0; // its place in the file, from 0
    QList<bool> ticks; // the pupil's tick of each answer line
    bool right = false;
};

struct RunRecord
{
    QString runId; // a UUID, without braces: the same run is never kept twice
    RunState state = RunState::Finished;
    QString pupil;
    QString className;
    QString computer;
    QString osAccount;
    TestInfo test;
    int wantedCount = 0;
    int askedCount = 0;
    int errorCount = 0;
    // Local times with their offset from UTC.
    QDateTime started;
    QDateTime finished;
    QList<AskedQuestion> asked;
};

// A run's start, told to the journal at once so that a teacher sees who is testing now.
struct RunStart
{
    QString runId;
    QString pupil;
    QString className;
    QString computer;
    QString testTitle;
    QString fileName;
    QString testSha256;
    QDateTime started;
};

// The names the journal's tables use for the states.
QString stateName(RunState state);
std::optional<RunState> stateFromName(const QString &name);

// A time as the journal keeps it: UTC, ISO 8601 with milliseconds and "Z", so that the text
// sorts as the time does; the local offset is kept beside it, in seconds.
QString utcText(const QDateTime &time);
// The time back, at the offset it was recorded with; invalid for a text that is not one.
QDateTime timeFromUtcText(const QString &text, int offsetSeconds);

// The record as the outbox keeps it, and back (nullopt for a damaged one).
QJsonObject toJson(const RunRecord &run);
std::optional<RunRecord> runFromJson(const QJsonObject &object);

// The record made fit for the journal: names cleaned and bounded, counts as asked.
RunRecord cleaned(RunRecord run);

} // namespace journal
