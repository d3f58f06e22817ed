#pragma once

#include "RunQuery.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class QLabel;

namespace journal {
class Store;
}

namespace viewer {

namespace Ui {
class TJournalForm;
}

class JournalSession;
class RunTableModel;

// The teacher's main window: the journal open, its runs in a table narrowed by the filters,
// a run opened by a double click or Enter, the marks' thresholds of a test.
class TJournalForm : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TJournalForm)
public:
    explicit TJournalForm(QWidget *parent = nullptr);
    ~TJournalForm() override;

    // Opens the journal the text names (an address or a SQLite file's path); on failure the
    // error box says why and the journal open before stays. Returns whether it opened.
    bool openJournal(const QString &text);
    journal::Store *store() const;
    JournalSession *session() const { return m_session; }
    RunTableModel *model() const { return m_model; }
    // The status line's texts: the journal open, and how many pupils are testing now.
    QString journalStatus() const;
    QString testingStatus() const;

    // The filter of the controls applied now, without waiting for the typing to pause.
    void applyFilterNow();

private:
    // Opens the journal typed or chosen in AddressBox.
    void OpenButtonClick(QObject *Sender);
    // Chooses a SQLite file of a journal and opens it.
    void FileButtonClick(QObject *Sender);
    // Writes what the table shows into a spreadsheet file chosen.
    void ExportButtonClick(QObject *Sender);
    // A filter changed: the table is narrowed to it.
    void FilterChange(QObject *Sender);
    // The dates' box ticked or cleared: the dates take part in the filter or not.
    void DatesCheckClick(QObject *Sender);
    // The pupil's name typed: the filter follows once the typing pauses.
    void PupilEditChange(QObject *Sender);
    // Shows which questions of the chosen test went wrong.
    void QuestionsButtonClick(QObject *Sender);
    // Sets the thresholds of the chosen test's marks.
    void MarksButtonClick(QObject *Sender);
    // A run opened by a double click or Enter: its questions, answers and ticks.
    void RunsViewActivate(QObject *Sender);

    void fillChoices();
    // The test the teacher means: the one chosen in TestBox, else the current run's; empty
    // (after saying so) for none.
    QString chosenTest();
    RunListFilter filterOfControls() const;
    void fillRecent();
    void showStatus();
    void readFailed(const QString &message);
    void journalChanged();
    void journalLost(const QString &message);
    void journalBack();
    void dropJournal(QEvent *event);

    std::unique_ptr<Ui::TJournalForm> ui;
    RunTableModel *m_model = nullptr;
    JournalSession *m_session = nullptr;
    QLabel *m_journalLabel = nullptr;
    QLabel *m_testingLabel = nullptr;
    QTimer m_typing;
    bool m_filling = false;
};

} // namespace viewer
