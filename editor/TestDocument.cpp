#include "TestDocument.h"

#include "common/TestFile.h"
#include "platform/core/Errors.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace editor {

namespace {

// A file's hash is read on a thread, and Windows replaces no file that is open: a save first
// waits for this program's own readers of the file it replaces (another window's hash of it).
class FileReaders
{
public:
    void started(const QString &path)
    {
        const std::lock_guard lock(m_mutex);
        ++m_reading[path];
    }
    void finished(const QString &path)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (--m_reading[path] <= 0)
                m_reading.remove(path);
        }
        m_done.notify_all();
    }
    // Ends a reading started on another thread, whatever way the read ends.
    class Reading
    {
    public:
        explicit Reading(QString path) : m_path(std::move(path)) {}
        Reading(const Reading &) = delete;
        Reading &operator=(const Reading &) = delete;
        ~Reading();

    private:
        QString m_path;
    };
    void waitForNone(const QString &path)
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return !m_reading.contains(path); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    QHash<QString, int> m_reading;
};

FileReaders &fileReaders()
{
    static FileReaders readers;
    return readers;
}

FileReaders::Reading::~Reading()
{
    fileReaders().finished(m_path);
}

} // namespace

TestDocumentView::~TestDocumentView() = default;

TestDocument::TestDocument(TestDocumentView &view) : m_view(view)
{
}

void TestDocument::NewTest(const QString &title)
{
    TestName = title;
    m_view.appendToCaption(QLatin1Char(':') + TestName.text());
}

bool TestDocument::OpenTest(const QString &path)
{
    std::optional<quiz::TestContents> contents = quiz::ReadTestFile(path);
    if (!contents)
        return false;
    FileName = QFileInfo(path).absoluteFilePath();
    TestName = contents->TestName;
    m_headerSpare = contents->HeaderSpare;
    takeRecords(std::move(contents->Questions));
    stampFileSoon();
    setModified(false);
    return true;
}

bool TestDocument::OpenCopy(
    const QString &copyPath, const QString &fileName, const std::optional<platform::FileStamp> &stamp)
{
    std::optional<quiz::TestContents> contents = quiz::ReadTestFile(copyPath);
    if (!contents)
        return false;
    OpenCopy(std::move(*contents), fileName, stamp);
    return true;
}

void TestDocument::OpenCopy(
    quiz::TestContents &&contents, const QString &fileName, const std::optional<platform::FileStamp> &stamp)
{
    FileName = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    TestName = contents.TestName;
    m_headerSpare = contents.HeaderSpare;
    takeRecords(std::move(contents.Questions));
    m_stampComing = {};
    m_stamp = stamp;
    setModified(true);
}

// The records read become the document's as they are, moved rather than copied: an Open holds
// each record once, however large the test. (A document that held questions already would keep
// them before the ones read, as its tree is told.)
void TestDocument::takeRecords(QList<quiz::QuestionRecord> &&records)
{
    m_view.entriesAboutToBeAppended(int(records.size()));
    if (Questions.isEmpty())
        Questions = std::move(records);
    else
        Questions.append(records);
    m_view.entriesAppended();
}

void TestDocument::SaveTest()
{
    if (FileName.isEmpty()) {
        SaveTestAs();
        return;
    }
    // Another window or program may have saved the file since: its work is not dropped
    // without a question. A file that is gone loses nothing.
    if (const std::optional<platform::FileStamp> &stamp = fileStamp(); stamp && stamp->path == FileName) {
        const std::optional<platform::FileStamp> now = platform::FileStamp::of(FileName);
        if (now && !stamp->sameContentsAs(*now) && !m_view.askReplaceChangedFile(FileName))
            return;
    }
    fileReaders().waitForNone(FileName);
    quiz::WriteTestFile(FileName, TestName, Questions, m_headerSpare);
    stampFileSoon();
    setModified(false);
}

void TestDocument::stampFileSoon()
{
    m_stampComing = {};
    m_stamp.reset();
    // The size and time now, as read or written; should the file change before its bytes are
    // hashed, the stamp knows nothing sure of them, and the next save asks.
    const QString path = FileName;
    const QFileInfo now(path);
    const qint64 size = now.size();
    const qint64 modified = now.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    fileReaders().started(path);
    try {
        m_stampComing = std::async(std::launch::async, [path, size, modified] {
            std::optional<platform::FileStamp> stamp;
            {
                const FileReaders::Reading reading(path);
                stamp = platform::FileStamp::of(path);
            }
            if (stamp && (stamp->size != size || stamp->modifiedMs != modified))
                stamp->hash.clear();
            return stamp;
        });
    } catch (...) {
        fileReaders().finished(path);
        throw;
    }
}

void TestDocument::SaveTestAs()
{
    const std::optional<QString> chosen = m_view.askSaveFileName(FileName);
    // An empty name would leave the document unbound, and Save would ask again at once.
    if (!chosen || chosen->isEmpty())
        return;
    // A file that could not be written does not become the test's: the next Save asks for a
    // name again (or writes the file it had), instead of repeating the same error for ever.
    const QString before = std::exchange(FileName, *chosen);
    try {
        m_view.runSaveCommand();
    } catch (...) {
        FileName = before;
        throw;
    }
}

void TestDocument::AddQuestion(const QString &question, const QList<AnswerItem> &answers)
{
    m_view.entriesAboutToBeAppended(1);
    Questions.append(makeQuestionRecord(question, answers));
    m_view.entriesAppended();
    setModified(true, {DocumentChange::Added, int(Questions.size()) - 1});
}

void TestDocument::ReplaceQuestion(int position, const QString &question, const QList<AnswerItem> &answers)
{
    checkPosition(position);
    // A fresh record also empties the slots behind a lowered count. An edit confirmed
    // without a change leaves nothing to lose.
    const quiz::QuestionRecord record = makeQuestionRecord(question, answers);
    const bool changed = !(record == Questions.at(position));
    Questions[position] = record;
    m_view.entryChanged(position);
    if (changed)
        setModified(true, {DocumentChange::Replaced, position});
}

void TestDocument::DeleteQuestion(int position)
{
    checkPosition(position);
    m_view.entryAboutToBeRemoved(position);
    Questions.removeAt(position);
    m_view.entryRemoved();
    m_view.showSelectedAnswers();
    setModified(true, {DocumentChange::Deleted, position});
}

QList<AnswerRow> TestDocument::answerRows(int position) const
{
    checkPosition(position);
    return answerRowsOf(Questions.at(position));
}

QList<AnswerItem> TestDocument::answerItems(int position) const
{
    checkPosition(position);
    return answerItemsOf(Questions.at(position));
}

void TestDocument::setModified(bool modified, DocumentChange change)
{
    m_modified = modified;
    m_lastChange = change;
    if (m_changed)
        m_changed();
}

void TestDocument::checkPosition(int position) const
{
    if (position < 0 || position >= Questions.size())
        throw platform::ListIndexError(position);
}

quiz::QuestionRecord makeQuestionRecord(const QString &question, const QList<AnswerItem> &answers)
{
    quiz::QuestionRecord record;
    record.QuestionText = question;
    const int count = int(std::min<qsizetype>(answers.size(), quiz::QuestionRecord::MaxAnswers));
    record.AnswerCount = count;
    for (int i = 0; i < count; ++i) {
        record.Answers[std::size_t(i)] = answers.at(i).text;
        record.RightFlags[std::size_t(i)] = answers.at(i).ticked ? quint8(1) : quint8(0);
    }
    return record;
}

QList<AnswerItem> answerItemsOf(const quiz::QuestionRecord &record)
{
    QList<AnswerItem> items;
    for (int i = 0; i < record.answersInUse(); ++i)
        items.append({record.Answers[std::size_t(i)].text(), record.RightFlags[std::size_t(i)] == 1});
    return items;
}

QList<AnswerRow> answerRowsOf(const quiz::QuestionRecord &record)
{
    QList<AnswerRow> rows;
    for (int i = 0; i < record.answersInUse(); ++i) {
        const bool right = record.RightFlags[std::size_t(i)] == 1;
        rows.append({record.Answers[std::size_t(i)].text(), right ? QStringLiteral("Да") : QStringLiteral("Нет"),
            right ? RightAnswerPicture : WrongAnswerPicture});
    }
    return rows;
}

} // namespace editor
