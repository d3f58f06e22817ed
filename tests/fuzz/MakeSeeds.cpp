// Makes the fuzzer's seed files in tests/fuzz/seeds from one three-question test: the file
// cut short at the edges of its fields, single bytes changed where the reader decides
// something (signature, lengths, counts), and counts a writer never writes. A few dozen
// files stand for the thousands of cuts and flips there are, so the seeds stay small.
//
//   fuzz_make_seeds <folder>           writes the seeds (and removes stale *.tst there)
//   fuzz_make_seeds --check <folder>   fails when the folder's *.tst differ from what it makes
//
// The bytes are built field by field (tests/support/TestFileBytes.h), not by the writer under
// test, so the seeds do not change when the writer does.

#include "support/TestFileBytes.h"

#include "common/Cp1251.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <limits>

namespace {

using testbytes::Answer;

QByteArray cp(const char16_t *text)
{
    return quiz::cp1251::encode(QStringView(text));
}

// Three questions: three answers with one right, all eleven slots in use, two answers with
// none right.
QByteArray threeQuestions()
{
    QByteArray file = testbytes::header(cp(u"Проба: три вопроса"), 3);
    file += testbytes::record(cp(u"Сколько будет 2 + 2?"), {{cp(u"3"), 0}, {cp(u"4"), 1}, {cp(u"5"), 0}});
    file += testbytes::record(cp(u"Какие города стоят на Волге?"),
        {{cp(u"Тверь"), 1}, {cp(u"Ярославль"), 1}, {cp(u"Пермь"), 0}, {cp(u"Кострома"), 1}, {cp(u"Омск"), 0},
            {cp(u"Нижний Новгород"), 1}, {cp(u"Казань"), 1}, {cp(u"Уфа"), 0}, {cp(u"Самара"), 1}, {cp(u"Саратов"), 1},
            {cp(u"Волгоград"), 1}});
    file += testbytes::record(cp(u"Ёлка «зелёная» — №1?"), {{cp(u"да"), 0}, {cp(u"нет"), 0}});
    return file;
}

QByteArray withInt(QByteArray file, int at, qint32 value)
{
    file.replace(at, 4, testbytes::le32(value));
    return file;
}

QMap<QString, QByteArray> seeds()
{
    using namespace testbytes;
    const QByteArray base = threeQuestions();
    const int second = HeaderSize + RecordSize;
    QMap<QString, QByteArray> out;

    // Cut short: inside the signature and just after it, around the count, at places inside
    // the first record (its text, its AnswerCount, its first answer, its flags), and one
    // byte either side of every record boundary.
    QList<int> cuts;
    for (int at = 0; at <= 6; ++at)
        cuts << at;
    for (int at = 261; at <= 267; ++at)
        cuts << at;
    for (int inRecord : {128, AnswerCountAt, AnswerCountAt + 2, AnswersAt, 1000, FlagsAt})
        cuts << HeaderSize + inRecord;
    for (int boundary : {second, second + RecordSize, second + 2 * RecordSize})
        for (int at : {boundary - 1, boundary, boundary + 1})
            if (at < base.size())
                cuts << at;
    for (int at : cuts)
        out.insert(QStringLiteral("cut-%1.tst").arg(at, 4, 10, QLatin1Char('0')), base.left(at));

    // One byte changed (all its bits flipped): each signature byte, the free header byte, the
    // title's length, both ends of QuestionCount, and in the records the text's length, both
    // ends of AnswerCount, the first answer's length, a flag and the spare byte.
    const QList<int> flips = {0, 1, 2, 3, 4, 5, 6, 262, 265, HeaderSize, HeaderSize + AnswerCountAt,
        HeaderSize + AnswerCountAt + 3, HeaderSize + AnswersAt, HeaderSize + FlagsAt, HeaderSize + RecordSize - 1,
        second + AnswerCountAt};
    for (int at : flips) {
        QByteArray file = base;
        file[at] = char(~quint8(file[at]));
        out.insert(QStringLiteral("flip-%1.tst").arg(at, 4, 10, QLatin1Char('0')), file);
    }

    // QuestionCount at the edges of its range, over the same three records; the largest also
    // with nothing after the header.
    const int countAt = 262;
    out.insert(QStringLiteral("count-minus1.tst"), withInt(base, countAt, -1));
    out.insert(QStringLiteral("count-zero.tst"), withInt(base, countAt, 0));
    out.insert(QStringLiteral("count-max.tst"), withInt(base, countAt, std::numeric_limits<qint32>::max()));
    out.insert(QStringLiteral("count-min.tst"), withInt(base, countAt, std::numeric_limits<qint32>::min()));
    out.insert(QStringLiteral("count-max-header-only.tst"),
        withInt(base.left(HeaderSize), countAt, std::numeric_limits<qint32>::max()));

    // AnswerCount beyond the eleven slots of a record.
    out.insert(QStringLiteral("answers-12.tst"), withInt(base, HeaderSize + AnswerCountAt, 12));
    out.insert(QStringLiteral("answers-1000.tst"), withInt(base, HeaderSize + AnswerCountAt, 1000));
    return out;
}

QStringList seedFilesIn(const QDir &dir)
{
    return dir.entryList({QStringLiteral("*.tst")}, QDir::Files | QDir::Hidden, QDir::Name);
}

int write(QDir dir, const QMap<QString, QByteArray> &made)
{
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot make %s\n", qUtf8Printable(dir.path()));
        return 1;
    }
    for (const QString &stale : seedFilesIn(dir))
        if (!made.contains(stale))
            dir.remove(stale);
    for (auto it = made.begin(); it != made.end(); ++it) {
        QFile file(dir.filePath(it.key()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(it.value()) != it.value().size()) {
            std::fprintf(
                stderr, "cannot write %s: %s\n", qUtf8Printable(file.fileName()), qUtf8Printable(file.errorString()));
            return 1;
        }
    }
    std::printf("%lld seeds written to %s\n", static_cast<long long>(made.size()), qUtf8Printable(dir.path()));
    return 0;
}

int check(const QDir &dir, const QMap<QString, QByteArray> &made)
{
    int differences = 0;
    const QStringList present = seedFilesIn(dir);
    for (const QString &name : present)
        if (!made.contains(name)) {
            std::printf("not made by the generator: %s\n", qUtf8Printable(name));
            ++differences;
        }
    for (auto it = made.begin(); it != made.end(); ++it) {
        if (!present.contains(it.key())) {
            std::printf("missing: %s\n", qUtf8Printable(it.key()));
            ++differences;
        } else if (fileBytes(dir.filePath(it.key())) != it.value()) {
            std::printf("differs: %s\n", qUtf8Printable(it.key()));
            ++differences;
        }
    }
    if (differences > 0) {
        std::printf("the seeds in %s are not what the generator makes; run fuzz_make_seeds %s\n",
            qUtf8Printable(dir.path()), qUtf8Printable(dir.path()));
        return 1;
    }
    std::printf("%lld seeds in %s as the generator makes them\n", static_cast<long long>(made.size()),
        qUtf8Printable(dir.path()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool checking = argc == 3 && QByteArray(argv[1]) == "--check";
    if (argc != 2 && !checking) {
        std::fprintf(stderr, "usage: fuzz_make_seeds [--check] <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[argc - 1]));
    return checking ? check(dir, seeds()) : write(dir, seeds());
}
