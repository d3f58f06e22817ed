#pragma once

#include "common/TestFile.h"
#include "platform/core/FileStamp.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace editor {

class TestDocument;

// The recovery copies of the changed tests of one running editor, so that a crash or a power
// cut does not take the work since the last save. Each running editor keeps its copies in a
// folder of its own under root, guarded by a lock file that it holds while it runs; a folder
// whose lock nobody holds was left by an editor that did not end normally, and the next
// editor to start offers its copies. Another editor that runs at the same time never takes
// them.
//
// A copy is a note (N.json: the file the test is bound to, and that file as last read or
// written), written first, and a log of the changes made since (N-G.log, one record per
// question added, replaced or deleted) against what it starts from: the bound file itself, by
// its hash (kept also under a second name, N-G.base, where the system allows, so that a file
// someone else saves over meanwhile is not lost), or for a test never saved a whole copy
// (N-G.tst). Writing after a change costs what the change costs; once the log has grown as
// large as what it starts from, the next change writes a whole copy and a new log (generation
// G + 1) instead. The records are written a moment after a change, on a thread of their own; a
// copy goes when its document is saved, or closes, and nothing of its still is written then.
class RecoveryStore : public QObject
{
    Q_OBJECT
public:
    // The folder under the user's data folder where every editor keeps its folder.
    static QString defaultRoot();

    explicit RecoveryStore(QString root, QObject *parent = nullptr);
    ~RecoveryStore() override;
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    // Makes this editor's folder and takes its lock; false when that cannot be done (no copies
    // are kept then, and the editor works on as before).
    bool start();
    bool isStarted() const { return m_lock != nullptr; }
    QString folder() const { return m_folder; }
    // How long after a change its records are written (2 s unless a test says otherwise).
    void setDelay(int milliseconds) { m_timer.setInterval(milliseconds); }

    // A document changed (document.lastChange() says how), was saved or opened: a changed one
    // gets its change written soon, an unchanged one loses its copy.
    void documentChanged(const TestDocument &document);
    // The document goes (its window closed): its copy goes too.
    void documentGone(const TestDocument &document);
    // Writes what is due now and waits until every write and removal is done.
    void flush();
    // Whether nothing is due nor being written.
    bool isIdle() { return !m_timer.isActive() && m_writer.waitForDone(0); }
    // The normal end of the editor: the folder and the lock go. A copy still being written is
    // left off where it is, not waited for: its test was saved or discarded.
    void finish();

    // A copy left by an editor that did not end normally.
    struct LeftCopy
    {
        QString notePath; // empty for a whole copy without a note
        QString copyPath; // the whole copy the log starts from; empty when it starts from the file
        QString logPath; // the changes since, or empty
        QString linkPath; // the bound file under a second name, as the log starts from it
        qint64 baseSize = -1;
        QByteArray baseHash;
        QString fileName; // the file it was bound to; empty for a test never saved
        std::optional<platform::FileStamp> stamp; // that file as the editor last read or wrote it
        QString title;
        qsizetype questions = 0;
        QDateTime savedAt; // when its last change was written
        QString saved; // the same, as text
    };
    // The copies of every folder whose editor is gone, which this store holds locked from now
    // on, so that no other editor takes them meanwhile; newest first, one for each file (the
    // older copies of a file that crashes answered «Отмена» left go with its newest).
    QList<LeftCopy> claimLeftCopies();
    // The test a left copy holds: what it starts from with the changes of its log applied;
    // nullopt when what it starts from is no longer there as the log found it.
    static std::optional<quiz::TestContents> readLeftCopy(const LeftCopy &copy);
    // A claimed copy was opened as document: it becomes that document's own copy.
    void adoptCopy(const LeftCopy &copy, const TestDocument &document);
    // The claimed folders go with what is left in them (the author chose not to keep them),
    // or are let go again for the next start.
    void discardClaimed();
    void releaseClaimed();

    // For tests: ends like a program that was killed, leaving the folder without its lock.
    void abandonForTesting();

private:
    struct Change
    {
        quint8 kind = 0;
        quint32 position = 0;
        QByteArray image; // the record added or put in its place
    };
    // What the writer thread tells about a copy, and is told.
    struct Flags
    {
        std::atomic_bool dropped{false}; // no longer wanted: the writer leaves it off where it is
        std::atomic_bool failed{false}; // a write failed (a full disk): the next one is whole
    };
    struct Slot
    {
        int number = 0;
        int generation = 0;
        bool due = false;
        bool noted = false; // its note is written
        // Made by a change of a test as its file holds it, whose log can start from that file.
        bool followsFile = false;
        bool wholeCopyNext = true; // nothing yet that a log can follow: a whole copy comes first
        qint64 logBytes = 0;
        qint64 baseBytes = 0;
        std::vector<Change> pending;
        std::shared_ptr<Flags> flags = std::make_shared<Flags>();
    };
    struct Claimed
    {
        QString folder;
        std::unique_ptr<QLockFile> lock;
    };

    Slot &slotOf(const TestDocument &document);
    QString pathOf(int number, int generation, const QString &suffix) const;
    void writeDue();
    void removeSlot(Slot &slot);

    QString m_root;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QHash<const TestDocument *, Slot> m_slots;
    int m_nextNumber = 1;
    QTimer m_timer;
    std::vector<Claimed> m_claimed;
    // One thread, so that the writes and removals of a copy happen in the order given. Last, so
    // that it goes first and waits for what it is doing.
    QThreadPool m_writer;
};

} // namespace editor
