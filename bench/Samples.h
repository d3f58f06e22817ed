#pragma once

#include "common/QuestionRecord.h"
#include "common/ShortString.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// Tests at their largest: every text 255 characters long, 10 answers to each question.
namespace bench {

QString fullLength(const QString &head);

// What the bare baselines do to read a test: the whole file in one read() into a fresh buffer,
// and the text of a short string field in it.
QByteArray readInOne(const QString &path);
QString fieldText(const unsigned char *field);
quiz::ShortString sampleTitle(int questionCount);
QList<quiz::QuestionRecord> sampleQuestions(int questionCount);

// A test of n such questions saved in a folder of its own, with its file image in memory.
// Made once per size and kept for the whole run.
struct SampleFile
{
    QTemporaryDir dir;
    QString path;
    quiz::ShortString title;
    QList<quiz::QuestionRecord> questions;
    QByteArray image;

    QString scratch(const QString &name) const { return dir.filePath(name); }
};
const SampleFile &sampleFile(int questionCount);

} // namespace bench
