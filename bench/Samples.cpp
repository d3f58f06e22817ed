#include "Samples.h"

#include "common/Cp1251.h"
#include "common/TestFile.h"

#include <QFile>

#include <map>
#include <memory>

namespace bench {

QString fullLength(const QString &head)
{
    // Cyrillic, as the tests are: every character one byte in the file, two in a QString.
    static const QString filler = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЭЮЯ ");
    QString text = head;
    while (text.size() < quiz::ShortString::MaxLength)
        text += filler;
    text.truncate(quiz::ShortString::MaxLength);
    return text;
}

QByteArray readInOne(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        qFatal("cannot open %s", qPrintable(path));
    QByteArray bytes(file.size(), Qt::Uninitialized);
    if (file.read(bytes.data(), bytes.size()) != bytes.size())
        qFatal("cannot read %s", qPrintable(path));
    return bytes;
}

QString fieldText(const unsigned char *field)
{
    return quiz::cp1251::decode(QByteArrayView(reinterpret_cast<const char *>(field + 1), field[0]));
}

quiz::ShortString sampleTitle(int questionCount)
{
    return fullLength(QStringLiteral("Тест на %1 вопросов ").arg(questionCount));
}

QList<quiz::QuestionRecord> sampleQuestions(int questionCount)
{
    QList<quiz::QuestionRecord> questions;
    questions.reserve(questionCount);
    for (int q = 0; q < questionCount; ++q) {
        quiz::QuestionRecord r;
        r.QuestionText = fullLength(QStringLiteral("Вопрос %1: ").arg(q + 1));
        r.AnswerCount = 10;
        for (int a = 0; a < r.AnswerCount; ++a) {
            r.Answers[std::size_t(a)] = fullLength(QStringLiteral("Ответ %1.%2 ").arg(q + 1).arg(a + 1));
            r.RightFlags[std::size_t(a)] = quint8((q + a) % 3 == 0);
        }
        questions.append(r);
    }
    return questions;
}

const SampleFile &sampleFile(int questionCount)
{
    static std::map<int, std::unique_ptr<SampleFile>> samples;
    std::unique_ptr<SampleFile> &slot = samples[questionCount];
    if (slot)
        return *slot;
    slot = std::make_unique<SampleFile>();
    SampleFile &s = *slot;
    if (!s.dir.isValid())
        qFatal("no temporary folder: %s", qPrintable(s.dir.errorString()));
    s.path = s.dir.filePath(QStringLiteral("sample.tst"));
    s.title = sampleTitle(questionCount);
    s.questions = sampleQuestions(questionCount);
    quiz::WriteTestFile(s.path, s.title, s.questions);
    QFile file(s.path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read back %s", qPrintable(s.path));
    s.image = file.readAll();
    if (s.image.size() != quiz::layout::fileSize(questionCount))
        qFatal("a sample of %d questions has %lld bytes", questionCount, qlonglong(s.image.size()));
    return s;
}

} // namespace bench
