#include "RecoveryStore.h"

#include "TestDocument.h"

#include "common/TestFile.h"
#include "platform/core/FileSystem.h"
#include "platform/core/SafeSave.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

constexpr int DefaultDelayMs = 2000;
// A log is not made whole again before it holds this much, however small its test.
constexpr qint64 CompactAfter = 1 << 20;

// A log: its mark, what it starts from (0: the bound file, 1: the whole copy of its generation),
// that start's size and hash; then one record per change: the kind, the position, the record
// added or put in place (none for a delete) and a check of those bytes.
constexpr char LogMark[8] = {'Q', 'Z', 'R', 'E', 'C', 'L', 'O', 'G'};
constexpr qint64 CheckSize = 4;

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

QByteArray checkOf(const char *bytes, qint64 size)
{
    return QCryptographicHash::hash(QByteArrayView(bytes, size), QCryptographicHash::Sha1).left(CheckSize);
}

QByteArray logHeader(bool fromCopy, qint64 size, const QByteArray &hash)
{
    QByteArray header(LogMark, sizeof LogMark);
    header.append(char(fromCopy ? 1 : 0));
    char number[8];
    qToLittleEndian<qint64>(size, number);
    header.append(number, 8);
    header.append(char(hash.size()));
    header.append(hash);
    return header;
}

bool hasImage(quint8 kind)
{
    return kind == DocumentChange::Added || kind == DocumentChange::Replaced;
}

void appendRecord(QByteArray &to, quint8 kind, quint32 position, const QByteArray &image)
{
    const qsizetype start = to.size();
    to.append(char(kind));
    char number[4];
    qToLittleEndian<quint32>(position, number);
    to.append(number, 4);
    if (hasImage(kind))
        to.append(image);
    to.append(checkOf(to.constData() + start, to.size() - start));
}

struct LogContents
{
    bool fromCopy = false;
    qint64 baseSize = -1;
    QByteArray baseHash;
    struct Entry
    {
        quint8 kind;
        quint32 position;
        QByteArray image;
    };
    std::vector<Entry> entries;
};

// A log as far as its records are whole (a write cut short leaves a torn last one); the records'
// images only when asked for. nullopt when it is no log.
std::optional<LogContents> readLog(const QString &path, bool withImages)
{
    QFile file(path);
    if (quiz::isSpecialFile(path) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(sizeof LogMark + 1 + 8 + 1);
    if (head.size() != static_cast<qsizetype>(sizeof LogMark) + 10 ||
        !head.startsWith(QByteArrayView(LogMark, sizeof LogMark)))
        return std::nullopt;
    LogContents log;
    log.fromCopy = head.at(sizeof LogMark) == 1;
    log.baseSize = qFromLittleEndian<qint64>(head.constData() + sizeof LogMark + 1);
    log.baseHash = file.read(quint8(head.at(sizeof LogMark + 9)));
    const qint64 fullRecord = 1 + 4 + quiz::layout::RecordSize + CheckSize;
    for (;;) {
        QByteArray record = file.read(5);
        if (record.size() != 5)
            break;
        const quint8 kind = quint8(record.at(0));
        if (kind != DocumentChange::Added && kind != DocumentChange::Replaced && kind != DocumentChange::Deleted)
            break;
        record += file.read((hasImage(kind) ? fullRecord : 1 + 4 + CheckSize) - 5);
        const qint64 body = record.size() - CheckSize;
        if (body < 5 || (hasImage(kind) && body != 5 + quiz::layout::RecordSize) ||
            record.mid(body) != checkOf(record.constData(), body))
            break;
        LogContents::Entry entry{kind, qFromLittleEndian<quint32>(record.constData() + 1), {}};
        if (withImages && hasImage(kind))
            entry.image = record.mid(5, quiz::layout::RecordSize);
        log.entries.push_back(std::move(entry));
    }
    return log;
}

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

// The title and the number of questions of a test file, from its header alone.
bool readHeader(const QString &path, RecoveryStore::LeftCopy &copy)
{
    QFile file(path);
    if (path.isEmpty() || quiz::isSpecialFile(path) || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray header = file.read(quiz::layout::HeaderSize);
    QBuffer buffer(&header);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<quiz::TestContents> contents = quiz::ReadTestFile(buffer);
    if (!contents)
        return false;
    copy.title = contents->TestName.text();
    copy.questions = std::max<qint64>(0, file.size() - quiz::layout::HeaderSize) / quiz::layout::RecordSize;
    return true;
}

// A test file written to a temporary file and renamed over path, hashed as it goes; it stops
// where it is, and nothing takes the name, once the copy is no longer wanted.
class CopyWriter : public QIODevice
{
public:
    CopyWriter(QSaveFile &to, const std::atomic_bool &dropped) : m_to(to), m_dropped(dropped)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    QByteArray hash() const { return m_hash.result(); }
    qint64 written() const { return m_written; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_dropped)
            return -1;
        const qint64 n = m_to.write(data, size);
        if (n > 0) {
            m_hash.addData(QByteArrayView(data, n));
            m_written += n;
        }
        return n;
    }

private:
    QSaveFile &m_to;
    const std::atomic_bool &m_dropped;
    QCryptographicHash m_hash{QCryptographicHash::Sha1};
    qint64 m_written = 0;
};

// The files of copy number in folder: its note, its logs, copies and second names.
QStringList filesOfCopy(const QDir &folder, int number)
{
    const QString n = QString::number(number);
    return folder.entryList({n + u".json"_s, n + u".tst"_s, n + u"-*"_s}, QDir::Files | QDir::Hidden);
}

// The part of a copy's file name before its generation or suffix.
QString stemOf(const QString &fileName)
{
    const qsizetype end = fileName.indexOf(QRegularExpression(u"[-.]"_s));
    return end < 0 ? fileName : fileName.left(end);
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
    if (!platform::makeFolders(m_root, false).isEmpty())
        return false;
    // A name no other editor has: the process and the moment it started.
    const QString name = u"%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    const QString folder = QDir(m_root).filePath(name);
    std::unique_ptr<QLockFile> lock = newLock(folder);
    // The lock first: a folder is never seen without it while this editor runs.
    if (!lock->tryLock(0))
        return false;
    // The author's tests are the author's alone to read.
    if (!platform::makeFolders(folder, true).isEmpty()) {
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
    if (it == m_slots.end()) {
        Slot slot;
        slot.number = m_nextNumber++;
        // Every change since the file was read or saved comes to this slot from now on.
        slot.followsFile = document.lastChange().kind != DocumentChange::Reset;
        it = m_slots.insert(&document, slot);
    }
    return *it;
}

QString RecoveryStore::pathOf(int number, int generation, const QString &suffix) const
{
    if (generation == 0)
        return QDir(m_folder).filePath(u"%1%2"_s.arg(number).arg(suffix));
    return QDir(m_folder).filePath(u"%1-%2%3"_s.arg(number).arg(generation).arg(suffix));
}

void RecoveryStore::documentChanged(const TestDocument &document)
{
    if (!m_lock)
        return;
    if (!document.isModified()) {
        // Saved, or read afresh: nothing is left to recover.
        const auto it = m_slots.find(&document);
        if (it != m_slots.end()) {
            removeSlot(*it);
            m_slots.erase(it);
        }
        return;
    }
    Slot &slot = slotOf(document);
    const DocumentChange &change = document.lastChange();
    if (change.kind == DocumentChange::Reset) {
        // A copy opened as an unsaved test: nothing but a whole copy holds it.
        slot.wholeCopyNext = true;
        slot.pending.clear();
    } else if (!slot.wholeCopyNext || slot.followsFile) {
        Change record{quint8(change.kind), quint32(change.position), {}};
        if (hasImage(record.kind)) {
            record.image = QByteArray(quiz::layout::RecordSize, Qt::Uninitialized);
            quiz::writeRecordImage(
                document.questions().at(change.position), reinterpret_cast<unsigned char *>(record.image.data()));
        }
        slot.pending.push_back(std::move(record));
    }
    slot.due = true;
    // Not put off by further changes: a copy is at most the delay behind the last one.
    if (!m_timer.isActive())
        m_timer.start();
}

void RecoveryStore::documentGone(const TestDocument &document)
{
    const auto it = m_slots.find(&document);
    if (it == m_slots.end())
        return;
    removeSlot(*it);
    m_slots.erase(it);
}

void RecoveryStore::writeDue()
{
    bool waiting = false;
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        Slot &slot = *it;
        if (!slot.due)
            continue;
        const TestDocument &document = *it.key();
        const std::shared_ptr<Flags> flags = slot.flags;
        if (flags->failed.exchange(false)) {
            slot.wholeCopyNext = true;
            slot.followsFile = false;
        }
        // A log that starts from the bound file, and a note, need the file's hash, which is made
        // on a thread of its own: they wait for it, the window does not.
        const bool fromFile =
            slot.wholeCopyNext && slot.followsFile && slot.generation == 0 && !document.fileName().isEmpty();
        const bool needsStamp = fromFile || !slot.noted;
        if (needsStamp && !document.isFileStampReady()) {
            waiting = true;
            continue;
        }
        slot.due = false;
        const std::optional<platform::FileStamp> stamp =
            needsStamp ? document.fileStamp() : std::optional<platform::FileStamp>();
        if (!slot.noted) {
            // The note first: whatever a kill leaves of the copy, it is never without its file name.
            const QByteArray note = noteOf(document.fileName(), stamp);
            const QString notePath = pathOf(slot.number, 0, u".json"_s);
            m_writer.start([flags, note, notePath] {
                if (!flags->dropped && !platform::writeSmallFile(notePath, note).isEmpty())
                    flags->failed = true;
            });
            slot.noted = true;
        }
        // Only a file still as the stamp found it (by its size and time; the log's hash decides on
        // recovery): one that someone changed meanwhile gets a whole copy instead.
        const QFileInfo bound(document.fileName());
        const bool canFollowFile =
            fromFile && stamp && stamp->path == document.fileName() && !stamp->hash.isEmpty() &&
            bound.size() == stamp->size &&
            bound.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch() == stamp->modifiedMs;
        if (canFollowFile) {
            slot.generation = 1;
            QByteArray log = logHeader(false, stamp->size, stamp->hash);
            for (const Change &change : slot.pending)
                appendRecord(log, change.kind, change.position, change.image);
            slot.pending.clear();
            slot.wholeCopyNext = false;
            slot.baseBytes = stamp->size;
            slot.logBytes = log.size();
            const QString file = document.fileName();
            const QString link = pathOf(slot.number, 1, u".base"_s);
            const QString logPath = pathOf(slot.number, 1, u".log"_s);
            const platform::FileStamp &was = *stamp;
            m_writer.start([flags, file, link, logPath, log, was] {
                if (flags->dropped)
                    return;
                // The file under a second name keeps what the log starts from, should someone save
                // another test over it meanwhile; only while it is still that file as it was.
                if (platform::hardLink(file, link)) {
                    const QFileInfo kept(link);
                    if (kept.size() != was.size ||
                        kept.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch() != was.modifiedMs)
                        QFile::remove(link);
                }
                if (!flags->dropped && !platform::writeSmallFile(logPath, log).isEmpty())
                    flags->failed = true;
            });
        } else if (slot.wholeCopyNext || slot.logBytes > std::max(slot.baseBytes, CompactAfter)) {
            // What the thread needs, taken now: the records are shared with the document, not
            // copied; a change made meanwhile gives the document records of its own.
            const quiz::ShortString title = document.testName();
            const QList<quiz::QuestionRecord> records = document.questions();
            const quint8 spare = document.headerSpare();
            const int generation = ++slot.generation;
            const QString copy = pathOf(slot.number, generation, u".tst"_s);
            const QString logPath = pathOf(slot.number, generation, u".log"_s);
            const QString folder = m_folder;
            const int number = slot.number;
            slot.pending.clear();
            slot.wholeCopyNext = false;
            slot.followsFile = false;
            slot.baseBytes = quiz::layout::fileSize(records.size());
            slot.logBytes = 0;
            m_writer.start([flags, title, records, spare, copy, logPath, folder, number] {
                if (flags->dropped)
                    return;
                QSaveFile out(copy);
                if (!out.open(QIODevice::WriteOnly)) {
                    flags->failed = true;
                    return;
                }
                CopyWriter writer(out, flags->dropped);
                // A copy that cannot be written (a full disk) is made whole again at the next
                // change; the author's work in the window is not touched by it.
                if (!quiz::WriteTestFile(writer, title, records, spare) || flags->dropped || !out.commit()) {
                    out.cancelWriting();
                    if (!flags->dropped)
                        flags->failed = true;
                    return;
                }
                if (!platform::writeSmallFile(logPath, logHeader(true, writer.written(), writer.hash())).isEmpty()) {
                    flags->failed = true;
                    return;
                }
                // The older generation goes once the new one is whole.
                const QDir dir(folder);
                const QString keep = QFileInfo(copy).completeBaseName();
                for (const QString &name : filesOfCopy(dir, number)) {
                    if (!name.endsWith(u".json"_s) && QFileInfo(name).completeBaseName() != keep)
                        QFile::remove(dir.filePath(name));
                }
            });
        } else if (!slot.pending.empty()) {
            QByteArray bytes;
            for (const Change &change : slot.pending)
                appendRecord(bytes, change.kind, change.position, change.image);
            slot.pending.clear();
            slot.logBytes += bytes.size();
            const QString logPath = pathOf(slot.number, slot.generation, u".log"_s);
            m_writer.start([flags, logPath, bytes] {
                if (flags->dropped)
                    return;
                QFile log(logPath);
                if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly) ||
                    log.write(bytes) != bytes.size() || !log.flush()) {
                    flags->failed = true;
                    return;
                }
                // Synced, unless the test was saved or discarded meanwhile.
                if (!flags->dropped && !platform::syncToDisk(log).isEmpty())
                    flags->failed = true;
            });
        }
    }
    if (waiting && !m_timer.isActive())
        m_timer.start();
}

void RecoveryStore::removeSlot(Slot &slot)
{
    slot.flags->dropped = true;
    const QString folder = m_folder;
    const int number = slot.number;
    // After any write of the same copy still under way: the logs and copies first, the note last,
    // so that a kill in between leaves nothing that would be offered.
    m_writer.start([folder, number] {
        const QDir dir(folder);
        QStringList files = filesOfCopy(dir, number);
        std::stable_partition(files.begin(), files.end(), [](const QString &name) { return name.endsWith(u".log"_s); });
        std::stable_partition(
            files.begin(), files.end(), [](const QString &name) { return !name.endsWith(u".json"_s); });
        for (const QString &name : std::as_const(files))
            QFile::remove(dir.filePath(name));
    });
}

void RecoveryStore::flush()
{
    if (m_timer.isActive()) {
        m_timer.stop();
        writeDue();
    }
    m_writer.waitForDone();
    // A log that waited for its file's hash.
    if (m_timer.isActive()) {
        m_timer.stop();
        for (auto it = m_slots.cbegin(); it != m_slots.cend(); ++it) {
            if (it->due)
                it.key()->fileStamp();
        }
        writeDue();
        m_writer.waitForDone();
    }
}

void RecoveryStore::finish()
{
    m_timer.stop();
    // Every test was saved or discarded by now: what the writer is still doing is not waited for
    // beyond the write or sync it is in.
    for (Slot &slot : m_slots)
        slot.flags->dropped = true;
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
        QStringList stems;
        for (const QString &name : left.entryList({u"*.json"_s, u"*.tst"_s}, QDir::Files)) {
            if (!stems.contains(stemOf(name)))
                stems << stemOf(name);
        }
        for (const QString &stem : std::as_const(stems)) {
            LeftCopy copy;
            if (QFileInfo(left.filePath(stem + u".json"_s)).isFile()) {
                copy.notePath = left.filePath(stem + u".json"_s);
                readNote(copy.notePath, copy);
            }
            // The newest generation whose log is whole from its start, and what it starts from there.
            int newest = -1;
            for (const QString &name : left.entryList({stem + u"-*.log"_s}, QDir::Files)) {
                bool isNumber = false;
                const int generation = QFileInfo(name).completeBaseName().mid(stem.size() + 1).toInt(&isNumber);
                if (!isNumber || generation <= newest)
                    continue;
                const std::optional<LogContents> log = readLog(left.filePath(name), false);
                if (!log)
                    continue;
                const QString base = left.filePath(u"%1-%2.tst"_s.arg(stem).arg(generation));
                if (log->fromCopy && QFileInfo(base).size() != log->baseSize)
                    continue;
                newest = generation;
                copy.logPath = left.filePath(name);
                copy.copyPath = log->fromCopy ? base : QString();
                copy.linkPath = log->fromCopy ? QString() : left.filePath(u"%1-%2.base"_s.arg(stem).arg(generation));
                copy.baseSize = log->baseSize;
                copy.baseHash = log->baseHash;
                qsizetype count = 0;
                for (const LogContents::Entry &e : log->entries)
                    count += e.kind == DocumentChange::Added ? 1 : e.kind == DocumentChange::Deleted ? -1 : 0;
                copy.questions = count;
                // A log that starts from the file and holds no change recovers nothing.
                if (!log->fromCopy && log->entries.empty()) {
                    newest = -1;
                    copy.logPath.clear();
                }
            }
            if (newest < 0) {
                // A whole copy alone, as editors kept them before logs.
                copy.copyPath = left.filePath(stem + u".tst"_s);
                if (!QFileInfo(copy.copyPath).isFile())
                    continue;
                copy.questions = 0;
            }
            LeftCopy header;
            const QString start = !copy.copyPath.isEmpty()            ? copy.copyPath
                                  : QFileInfo(copy.linkPath).isFile() ? copy.linkPath
                                                                      : copy.fileName;
            if (!readHeader(start, header))
                continue;
            copy.title = header.title;
            copy.questions = std::max<qsizetype>(0, copy.questions + header.questions);
            copy.savedAt = QFileInfo(copy.logPath.isEmpty() ? copy.copyPath : copy.logPath).lastModified();
            copy.saved = copy.savedAt.toString(u"dd.MM.yyyy HH:mm"_s);
            copies.append(copy);
        }
        m_claimed.push_back({folder, std::move(lock)});
    }
    std::sort(copies.begin(), copies.end(), [](const LeftCopy &a, const LeftCopy &b) { return a.savedAt > b.savedAt; });
    // The newest copy of each file: an older one was left before the author went on with the file.
    QStringList files;
    copies.removeIf([&files](const LeftCopy &copy) {
        if (copy.fileName.isEmpty())
            return false;
        if (files.contains(copy.fileName))
            return true;
        files << copy.fileName;
        return false;
    });
    return copies;
}

std::optional<quiz::TestContents> RecoveryStore::readLeftCopy(const LeftCopy &copy)
{
    std::optional<quiz::TestContents> contents;
    if (copy.logPath.isEmpty()) {
        // A whole copy without a log, as editors kept them before.
        return copy.copyPath.isEmpty() ? std::nullopt : quiz::ReadTestFile(copy.copyPath);
    }
    const QStringList starts =
        copy.copyPath.isEmpty() ? QStringList{copy.linkPath, copy.fileName} : QStringList{copy.copyPath};
    for (const QString &start : starts) {
        if (start.isEmpty() || !QFileInfo(start).isFile())
            continue;
        // Only the very bytes the log was written against.
        const std::optional<platform::FileStamp> now = platform::FileStamp::of(start);
        if (!now || now->size != copy.baseSize || now->hash != copy.baseHash)
            continue;
        contents = quiz::ReadTestFile(start);
        if (contents)
            break;
    }
    const std::optional<LogContents> log = readLog(copy.logPath, true);
    if (!contents || !log)
        return std::nullopt;
    QList<quiz::QuestionRecord> &questions = contents->Questions;
    for (const LogContents::Entry &e : log->entries) {
        const qsizetype at = qsizetype(e.position);
        const auto record = [&e] {
            return quiz::readRecordImage(reinterpret_cast<const unsigned char *>(e.image.constData()));
        };
        if (e.kind == DocumentChange::Added && at <= questions.size())
            questions.insert(at, record());
        else if (e.kind == DocumentChange::Replaced && at < questions.size())
            questions[at] = record();
        else if (e.kind == DocumentChange::Deleted && at < questions.size())
            questions.removeAt(at);
        else
            break;
    }
    return contents;
}

void RecoveryStore::adoptCopy(const LeftCopy &copy, const TestDocument &document)
{
    if (!m_lock)
        return;
    m_writer.waitForDone();
    Slot &slot = slotOf(document);
    const QString from = QFileInfo(copy.notePath.isEmpty() ? copy.copyPath : copy.notePath).absolutePath();
    const QString stem = stemOf(QFileInfo(copy.notePath.isEmpty() ? copy.copyPath : copy.notePath).fileName());
    const QDir left(from);
    // Moved, not copied: the work is never without a copy on the disk. The note last, so that
    // nothing of this copy stands in the new place without it for longer than the moves take.
    const QString number = QString::number(slot.number);
    for (const QString &file : {copy.copyPath, copy.logPath, copy.linkPath, copy.notePath}) {
        if (file.isEmpty() || !QFileInfo(file).isFile())
            continue;
        const QString name = QFileInfo(file).fileName();
        const QString target = QDir(m_folder).filePath(number + name.mid(stem.size()));
        QFile::remove(target);
        QFile::rename(left.filePath(name), target);
    }
    int generation = 0;
    if (!copy.logPath.isEmpty())
        generation = QFileInfo(copy.logPath).completeBaseName().mid(stem.size() + 1).toInt();
    slot.generation = generation;
    slot.noted = !copy.notePath.isEmpty();
    slot.due = false;
    slot.pending.clear();
    // The next change makes it whole again, in a log of its own.
    slot.wholeCopyNext = true;
    slot.followsFile = false;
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
