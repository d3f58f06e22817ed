#pragma once

// The hostile files that both programs are given, and what either must make of each: every
// shared fixture and every fuzz seed, judged from its bytes here, independently of the
// reader; and paths that cannot be opened as a test file at all.

#include "common/Cp1251.h"
#include "platform/gui/Prompts.h"
#include "support/Files.h"
#include "support/ModalWatcher.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "support/Posix.h"

namespace hostile {

struct Question
{
    QString text;
    QStringList answers;
    QList<quint8> flags; // one per answer, as stored

    // The pupil ticks exactly the answers marked 1; right unless some flag is neither 0 nor 1.
    bool rightWhenTickedByFlags() const
    {
        return std::all_of(flags.begin(), flags.end(), [](quint8 f) { return f == 0 || f == 1; });
    }
};

// What the file holds as a test; nullopt when it is not a test file.
struct Test
{
    QString title;
    QList<Question> questions;
};

inline QString text(const QByteArray &bytes, qsizetype at)
{
    const int length = quint8(bytes[at]);
    return quiz::cp1251::decode(
        QByteArrayView(bytes).sliced(at + 1, std::min<qsizetype>(length, bytes.size() - at - 1)));
}

// The file as the format describes it: bytes 0 to 4 are the signature; a file too short for
// the header is no test; QuestionCount of 0 or less means no questions; a record cut short by
// the end of the file is dropped with everything after it; AnswerCount is kept to 0..11.
inline std::optional<Test> judge(const QByteArray &bytes)
{
    constexpr qsizetype HeaderSize = 266;
    constexpr qsizetype RecordSize = 3088;
    if (bytes.size() < HeaderSize || !bytes.startsWith(QByteArray("\x04\xD2\xE5\xF1\xF2", 5)))
        return std::nullopt;
    Test test;
    test.title = text(bytes, 6);
    const qint32 count = qFromLittleEndian<qint32>(bytes.constData() + 262);
    const qsizetype complete = (bytes.size() - HeaderSize) / RecordSize;
    const qsizetype n = count <= 0 ? 0 : std::min<qsizetype>(count, complete);
    for (qsizetype q = 0; q < n; ++q) {
        const qsizetype at = HeaderSize + RecordSize * q;
        Question question;
        question.text = text(bytes, at);
        const qint32 answers = std::clamp<qint32>(qFromLittleEndian<qint32>(bytes.constData() + at + 256), 0, 11);
        for (int i = 0; i < answers; ++i) {
            question.answers << text(bytes, at + 260 + 256 * i);
            question.flags << quint8(bytes[at + 3076 + i]);
        }
        test.questions << question;
    }
    return test;
}

inline QString seedsDir()
{
    return withDrive(QStringLiteral(QUIZ_FUZZ_SEEDS_DIR));
}

// Every .tst of the fixtures and of the seeds, as "fixtures/<name>" and "seeds/<name>" with
// their full paths.
inline QList<std::pair<QString, QString>> files()
{
    QList<std::pair<QString, QString>> all;
    for (const auto &[label, dir] :
        {std::pair{QStringLiteral("fixtures"), ::fixturesDir()}, std::pair{QStringLiteral("seeds"), seedsDir()}}) {
        const QDir folder(dir);
        for (const QString &name : folder.entryList({QStringLiteral("*.tst")}, QDir::Files, QDir::Name))
            all.append({label + QLatin1Char('/') + name, folder.absoluteFilePath(name)});
    }
    return all;
}

// Paths that give the error box: made in dir by the row's name.
enum class Unopenable { Missing, Folder, LinkLoop, Fifo };

inline QList<std::pair<QString, Unopenable>> unopenable()
{
    return {{QStringLiteral("missing file"), Unopenable::Missing}, {QStringLiteral("folder"), Unopenable::Folder},
        {QStringLiteral("link to itself"), Unopenable::LinkLoop}, {QStringLiteral("named pipe"), Unopenable::Fifo}};
}

// Makes the path in dir; empty when it cannot be made here.
inline QString make(Unopenable kind, const QDir &dir)
{
    const QString path = dir.absoluteFilePath(QStringLiteral("hostile.tst"));
    switch (kind) {
    case Unopenable::Missing:
        return path;
    case Unopenable::Folder:
        return dir.mkdir(QStringLiteral("hostile.tst")) ? path : QString();
    case Unopenable::LinkLoop:
#ifdef Q_OS_WIN
        // Qt makes a shortcut (.lnk) on Windows, an ordinary file, not a link.
        return {};
#else
        return QFile::link(path, path) ? path : QString();
#endif
    case Unopenable::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    }
    return {};
}

inline void addRows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("unopenable"); // -1 for a file, else an Unopenable
    const QList<std::pair<QString, QString>> all = files();
    for (const auto &[label, path] : all)
        QTest::newRow(qPrintable(label)) << path << -1;
    for (const auto &[label, kind] : unopenable())
        QTest::newRow(qPrintable(label)) << QString() << int(kind);
}

// Should the program block in opening a named pipe for reading, which waits for a writer,
// this opens the other end after a grace time, so that the test fails instead of hanging.
class PipeReleaser
{
public:
    explicit PipeReleaser(const QString &path) : m_path(QFile::encodeName(path)), m_thread([this] { run(); }) {}
    ~PipeReleaser()
    {
        m_stop = true;
        m_thread.join();
    }
    PipeReleaser(const PipeReleaser &) = delete;
    PipeReleaser &operator=(const PipeReleaser &) = delete;

    // True when a reader was found blocked on the pipe and let go.
    bool released() const { return m_released; }

private:
    void run()
    {
        using namespace std::chrono_literals;
        const auto graceEnds = std::chrono::steady_clock::now() + 2s;
        while (!m_stop) {
            std::this_thread::sleep_for(20ms);
            if (std::chrono::steady_clock::now() < graceEnds)
                continue;
            // Opening for writing without blocking succeeds only while someone waits to read.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                m_released = true;
            }
        }
    }

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

// One row of addRows() made ready to open: a file with what it must give, or a path that
// cannot be opened, made in dir (empty when this kind cannot be made here), with a pipe's
// writer standing by so that opening it cannot block the test for good.
struct Case
{
    QString path;
    std::optional<Test> expected;
    std::unique_ptr<PipeReleaser> releaser;
};

inline Case prepare(const QString &path, int unopenable, const QDir &dir)
{
    Case c;
    if (unopenable < 0) {
        c.path = path;
        c.expected = judge(fileBytes(path));
        return c;
    }
    c.path = make(Unopenable(unopenable), dir);
    if (!c.path.isEmpty() && Unopenable(unopenable) == Unopenable::Fifo)
        c.releaser = std::make_unique<PipeReleaser>(c.path);
    return c;
}

// What the shared body below needs of a program's real windows.
class Program
{
public:
    virtual ~Program() = default;
    // The caption of its error box.
    virtual QString name() const = 0;
    // Opens the path as the user would (the open dialog answered with it) and gives the boxes
    // that were asked for, any error box answered.
    virtual QList<platform::Prompts::Shown> open(const QString &path) = 0;
    // Its windows are up and usable after an open, whatever the file was.
    virtual void verifyAlive() = 0;
    // Nothing was opened: what the program shows is as before.
    virtual void verifyNothingOpened() = 0;
    // The test opened and shows as the file holds it (the runner runs it to the end).
    virtual void verifyOpened(const QString &path, const Test &test) = 0;
};

// One row of addRows() given to the program: the error box for a path that cannot be
// opened, nothing for a file that is no test, else the test; and a good file afterwards.
inline void verifyHostileFile(Program &program, const QString &rowPath, int unopenable, const QDir &dir)
{
    const Case hostileCase = prepare(rowPath, unopenable, dir);
    if (hostileCase.path.isEmpty())
        QSKIP("this kind of path cannot be made here");
    const QString &path = hostileCase.path;
    const QList<platform::Prompts::Shown> shown = program.open(path);
    QVERIFY(unexpectedModals().isEmpty()); // the guard has failed the test, naming the window
    if (hostileCase.releaser)
        QVERIFY2(!hostileCase.releaser->released(), "the program blocked on opening a named pipe");
    program.verifyAlive();
    if (QTest::currentTestFailed())
        return;

    if (unopenable >= 0) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, program.name());
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        const QString prefix = QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(path));
        QVERIFY2(shown[0].text.startsWith(prefix) && shown[0].text.size() > prefix.size(), qPrintable(shown[0].text));
        program.verifyNothingOpened();
    } else if (!hostileCase.expected) {
        // Refused silently.
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
        program.verifyNothingOpened();
    } else {
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
        program.verifyOpened(path, *hostileCase.expected);
    }
    if (QTest::currentTestFailed())
        return;

    // A good file opens normally afterwards.
    const QString good = QDir(fixturesDir()).absoluteFilePath(QStringLiteral("three_questions.tst"));
    const std::optional<Test> goodTest = judge(fileBytes(good));
    QVERIFY(goodTest && goodTest->questions.size() == 3);
    const QList<platform::Prompts::Shown> afterwards = program.open(good);
    QVERIFY2(afterwards.isEmpty(), qPrintable(afterwards.value(0).text));
    program.verifyOpened(good, *goodTest);
}

} // namespace hostile
