#pragma once

#include "platform/core/FileStamp.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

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
// editor to start offers its copies. Another editor that runs at the same time never touches
// them.
//
// A copy is the test file of the document (written through platform::saveFile) and a small
// note of the file it is bound to. It is written a few seconds after a change, on a thread of
// its own: the window only hands over the document's records, which it shares rather than
// copies. A copy goes when its document is saved, or closes.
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
    // How long after a change its copy is written (2 s unless a test says otherwise).
    void setDelay(int milliseconds) { m_timer.setInterval(milliseconds); }

    // A document changed, was saved or opened: a changed one gets its copy written soon, an
    // unchanged one loses its copy.
    void documentChanged(const TestDocument &document);
    // The document goes (its window closed): its copy goes too.
    void documentGone(const TestDocument &document);
    // Writes what is due now and waits until every write and removal is done.
    void flush();
    // Whether nothing is due nor being written.
    bool isIdle() { return !m_timer.isActive() && m_writer.waitForDone(0); }
    // The normal end of the editor: the folder and the lock go.
    void finish();

    // A copy left by an editor that did not end normally.
    struct LeftCopy
    {
        QString copyPath;
        QString fileName; // the file it was bound to; empty for a test never saved
        std::optional<platform::FileStamp> stamp; // that file as the editor last read or wrote it
        QString title;
        qsizetype questions = 0;
        QString saved; // when the copy was written, as text
    };
    // The copies of every folder whose editor is gone, which this store holds locked from now
    // on, so that no other editor takes them meanwhile; newest first.
    QList<LeftCopy> claimLeftCopies();
    // A claimed copy was opened as document: it becomes that document's own copy.
    void adoptCopy(const LeftCopy &copy, const TestDocument &document);
    // The claimed folders go with what is left in them (the author chose not to keep them),
    // or are let go again for the next start.
    void discardClaimed();
    void releaseClaimed();

    // For tests: ends like a program that was killed, leaving the folder without its lock.
    void abandonForTesting();

private:
    struct Slot
    {
        int number = 0;
        bool due = false;
    };
    struct Claimed
    {
        QString folder;
        std::unique_ptr<QLockFile> lock;
    };

    Slot &slotOf(const TestDocument &document);
    QString copyPath(int number) const;
    QString notePath(int number) const;
    void writeDue();
    void removeSlot(int number);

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
