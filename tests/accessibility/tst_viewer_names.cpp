// Every window of the journal's window program, walked as a screen reader gets it: each control
// that takes the focus or a click has a name.

#include "AccessibleNames.h"
#include "journal/JournalSupport.h"
#include "support/Controls.h"
#include "support/TestCase.h"

#include "JournalUnit.h"
#include "RunTableModel.h"

#include <QComboBox>
#include <QTableView>
#include <QtTest>

using accessibletest::Findings;

class TestViewerNames : public TestCase
{
    Q_OBJECT

    journal_test::Journals m_journals;
    QTemporaryDir m_config;

private slots:
    void everyControlOfEveryWindowHasAName()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        const QString address = m_journals.newAddress(journal_test::Sqlite);
        {
            const auto store =
                journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Create);
            QVERIFY(store->record(journal_test::sampleRun(
                journal_test::sampleTest(3), QStringLiteral("Иванов Пётр"), QStringLiteral("7Б"))));
        }
        Findings found;
        viewer::TJournalForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.openJournal(address));
        accessibletest::walkWindow(&form, found);

        auto *view = findControl<QTableView>(&form, QStringLiteral("RunsView"));
        view->setCurrentIndex(form.model()->index(0, 0));
        accessibletest::walkNextModal(found, [&] { QTest::keyClick(view, Qt::Key_Return); });
        accessibletest::walkNextModal(found, [&] { QVERIFY(clickButton(&form, QStringLiteral("MarksButton"))); });
        accessibletest::walkNextModal(found, [&] { QVERIFY(clickButton(&form, QStringLiteral("QuestionsButton"))); });
        accessibletest::verify(found, 4);
    }
};

QUIZ_TEST_MAIN(TestViewerNames, "quizjournal")
#include "tst_viewer_names.moc"
