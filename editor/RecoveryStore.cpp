#include "RecoveryStore.h"

#include "TestDocument.h"

#include "common/TestFile.h"
#include "platform/core/FileSystem.h"
#include "platform/core/SafeSave.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

constexpr int DefaultDelayMs = 2000;

QString lockPathOf(const QString &folder)
{
    return folder + u".lock"_s;
}

std::unique_ptr<QLockFile> newLock(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(lockPathOf(folder));
    // A lock is never stale by its age: only when the editor that holds it is gone.
    lock->setStaleLockTime(0);
    return lock;
}

// What a copy's note holds: the file the test is bound to, and that file as last read or written.
QByteArray noteOf(const QString &fileName, const std::optional<platform::FileStamp> &stamp)
{
    QJsonObject note;
    note[u"file"_s] = fileName;
    if (stamp) {
        note[u"stampPath"_s] = stamp->path;
        note[u"stampSize"_s] = QString::number(stamp->size);
        note[u"stampModified"_s] = QString::number(stamp->modifiedMs);
        note[u"stampHash"_s] = QString::fromLatin1(stamp->hash.toHex());
    }
    return QJsonDocument(note).toJson();
}

void readNote(const QString &path, RecoveryStore::LeftCopy &copy)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A note is a few lines; anything larger is no note of ours.
    const QJsonObject note = QJsonDocument::fromJson(file.read(1 << 16)).object();
    copy.fileName = note.value(u"file"_s).toString();
    if (note.contains(u"stampPath"_s)) {
        platform::FileStamp stamp;
        stamp.path = note.value(u"stampPath"_s).toString();
        stamp.size = note.value(u"stampSize"_s).toString().toLongLong();
        stamp.modifiedMs = note.value(u"stampModified"_s).toString().toLongLong();
        stamp.hash = QByteArray::fromHex(note.value(u"stampHash"_s).toString().toLatin1());
        copy.stamp = stamp;
    }
}

// The title and the number of questions of a copy, from its header alone.
bool readHeader(const QString &path, RecoveryStore::LeftCopy &copy)
{
    QFile file(path);
    if (quiz::isSpecialFile(path) || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray header = file.read(quiz::layout::HeaderSize);
    QBuffer buffer(&header);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<quiz::TestContents> contents = quiz::ReadTestFile(buffer);
    if (!contents)
        return false;
    copy.title = contents->TestName.text();
    copy.questions = std::max<qint64>(0, file.size() - quiz::layout::HeaderSize) / quiz::layout::RecordSize;
    copy.saved = QFileInfo(path).lastModified().toString(u"dd.MM.yyyy HH:mm"_s);
    return true;
}

void writeNoteFile(const QString &path, const QByteArray &note)
{
    platform::saveFile(path, path, [&note](QIODevice &device) { return device.write(note) == note.size(); });
}

} // namespace

QString RecoveryStore::defaultRoot()
{
    return platform::userDataFolder() + u"/quiz-tools/recovery"_s;
}

RecoveryStore::RecoveryStore(QString root, QObject *parent) : QObject(parent), m_root(std::move(root))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryStore::writeDue);
    m_writer.setMaxThreadCount(1);
}

RecoveryStore::~RecoveryStore()
{
    m_writer.waitForDone();
}

bool RecoveryStore::start()
{
    if (m_lock)
        return true;
    if (!QDir().mkpath(m_root))
        return false;
    // A name no other editor has: the process and the moment it started.
    const QString name = u"%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    const QString folder = QDir(m_root).filePath(name);
    std::unique_ptr<QLockFile> lock = newLock(folder);
    // The lock first: a folder is never seen without it while this editor runs.
    if (!lock->tryLock(0))
        return false;
    // The author's tests are the author's alone to read.
    if (!QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        lock->unlock();
        return false;
    }
    m_folder = folder;
    m_lock = std::move(lock);
    return true;
}

RecoveryStore::Slot &RecoveryStore::slotOf(const TestDocument &document)
{
    auto it = m_slots.find(&document);
    if (it == m_slots.end())
        it = m_slots.insert(&document, Slot{m_nextNumber++, false});
    return *it;
}

QString RecoveryStore::copyPath(int number) const
{
    return QDir(m_folder).filePath(u"%1.tst"_s.arg(number));
}

QString RecoveryStore::notePath(int number) const
{
    return QDir(m_folder).filePath(u"%1.json"_s.arg(number));
}

void RecoveryStore::documentChanged(const TestDocument &document)
{
    if (!m_lock)
        return;
    if (!document.isModified()) {
        // Saved, or read afresh: nothing is left to recover.
        const auto it = m_slots.find(&document);
        if (it != m_slots.end()) {
            removeSlot(it->number);
            m_slots.erase(it);
        }
        return;
    }
    slotOf(document).due = true;
    // Not put off by further changes: a copy is at most the delay behind the last one.
    if (!m_timer.isActive())
        m_timer.start();
}

void RecoveryStore::documentGone(const TestDocument &document)
{
    const auto it = m_slots.find(&document);
    if (it == m_slots.end())
        return;
    removeSlot(it->number);
    m_slots.erase(it);
}

void RecoveryStore::writeDue()
{
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        if (!it->due)
            continue;
        it->due = false;
        const TestDocument &document = *it.key();
        // What the thread needs, taken now: the records are shared with the document, not
        // copied; a change made meanwhile gives the document records of its own.
        const quiz::ShortString title = document.testName();
        const QList<quiz::QuestionRecord> records = document.questions();
        const quint8 spare = document.headerSpare();
        const QByteArray note = noteOf(document.fileName(), document.fileStamp());
        const QString copy = copyPath(it->number);
        const QString notePath = this->notePath(it->number);
        m_writer.start([title, records, spare, note, copy, notePath] {
            // A copy that cannot be written (a full disk) is tried again at the next change;
            // the author's work in the window is not touched by it.
            try {
                quiz::WriteTestFile(copy, title, records, spare);
                writeNoteFile(notePath, note);
            } catch (const std::exception &) {
            }
        });
    }
}

void RecoveryStore::removeSlot(int number)
{
    const QString copy = copyPath(number);
    const QString note = notePath(number);
    // After any write of the same copy still under way.
    m_writer.start([copy, note] {
        QFile::remove(copy);
        QFile::remove(note);
    });
}

void RecoveryStore::flush()
{
    if (m_timer.isActive()) {
        m_timer.stop();
        writeDue();
    }
    m_writer.waitForDone();
}

void RecoveryStore::finish()
{
    m_timer.stop();
    m_writer.waitForDone();
    m_slots.clear();
    releaseClaimed();
    if (!m_lock)
        return;
    QDir(m_folder).removeRecursively();
    m_lock->unlock();
    m_lock.reset();
}

void RecoveryStore::abandonForTesting()
{
    m_timer.stop();
    m_writer.waitForDone();
    m_slots.clear();
    releaseClaimed();
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

QList<RecoveryStore::LeftCopy> RecoveryStore::claimLeftCopies()
{
    QList<LeftCopy> copies;
    if (!m_lock)
        return copies;
    const QDir root(m_root);
    for (const QFileInfo &entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString folder = entry.absoluteFilePath();
        if (folder == QFileInfo(m_folder).absoluteFilePath())
            continue;
        if (std::any_of(m_claimed.begin(), m_claimed.end(), [&](const Claimed &c) { return c.folder == folder; }))
            continue;
        // Held by a running editor: its copies are its own.
        std::unique_ptr<QLockFile> lock = newLock(folder);
        if (!lock->tryLock(0))
            continue;
        const QDir left(folder);
        for (const QFileInfo &file : left.entryInfoList({u"*.tst"_s}, QDir::Files)) {
            LeftCopy copy;
            copy.copyPath = file.absoluteFilePath();
            if (!readHeader(copy.copyPath, copy))
                continue;
            readNote(left.filePath(file.completeBaseName() + u".json"_s), copy);
            copies.append(copy);
        }
        m_claimed.push_back({folder, std::move(lock)});
    }
    std::sort(copies.begin(), copies.end(), [](const LeftCopy &a, const LeftCopy &b) {
        return QFileInfo(a.copyPath).lastModified() > QFileInfo(b.copyPath).lastModified();
    });
    return copies;
}

void RecoveryStore::adoptCopy(const LeftCopy &copy, const TestDocument &document)
{
    if (!m_lock)
        return;
    m_writer.waitForDone();
    const int number = slotOf(document).number;
    // Moved, not copied: the work is never without a copy on the disk.
    QFile::remove(copyPath(number));
    if (!QFile::rename(copy.copyPath, copyPath(number)))
        return;
    const QString oldNote = QFileInfo(copy.copyPath).absolutePath() + QLatin1Char('/') +
                            QFileInfo(copy.copyPath).completeBaseName() + u".json"_s;
    QFile::remove(notePath(number));
    QFile::rename(oldNote, notePath(number));
}

void RecoveryStore::discardClaimed()
{
    m_writer.waitForDone();
    for (Claimed &claimed : m_claimed) {
        QDir(claimed.folder).removeRecursively();
        claimed.lock->unlock();
    }
    m_claimed.clear();
}

void RecoveryStore::releaseClaimed()
{
    for (Claimed &claimed : m_claimed)
        claimed.lock->unlock();
    m_claimed.clear();
}

} // namespace editor
