// A random walk through the editor's windows: thousands of clicks and keys on the enabled,
// visible controls of the main window, its menu, the question windows, the help window and
// the modal dialogs, with every box and file dialog answered at random. After every step the
// editor is alive and consistent: each question window's tree matches its records, the
// answers list shows the selected record, and every save either wrote the whole test where
// the document is bound or left the file there as it was and said so.

#include "HostileFiles.h"
#include "RandomWalk.h"
#include "editor/QuestionWindowSupport.h"
#include "support/Controls.h"
#include "support/ModalWatcher.h"

#include "editor/EditorSupport.h"

#include "AboutProgramUnit.h"
#include "EditorStartup.h"
#include "HelpUnit.h"
#include "NewTestUnit.h"
#include "QuestionUnit.h"
#include "ResultViewUnit.h"
#include "TestDocument.h"
#include "TestMainUnit.h"

#include "common/TestFile.h"
#include "platform/gui/Prompts.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

using namespace editor;

using editortest::questionWindows;
using platform::FileDialog;
using platform::Prompts;

namespace {

// A file that holds bytes to compare: not a folder or a pipe, which a read would wait on.
QByteArray bytesIfFile(const QString &path)
{
    return QFileInfo(path).isFile() ? fileBytes(path) : QByteArray("(no file)");
}

// Where the save dialog's answer puts the file: with the extension added, as a full path.
QString savedAs(const QString &answer)
{
    QString path = answer;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".tst");
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

class EditorWalk : public TestCase
{
    Q_OBJECT

private:
    walk::Dice m_dice{walk::seed(20240611)};
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<std::optional<QString>> m_fileAnswers;
    std::optional<QString> m_lastFileAnswer;

    // Thing the walker can give: a control, a menu item, or a click on a question window's
    // title bar (which makes it the active one).
    struct Target
    {
        QWidget *widget = nullptr;
        QAction *action = nullptr;
        QMdiSubWindow *child = nullptr;
    };

    QList<QAction *> menuItems() const
    {
        QList<QAction *> items;
        for (const char *name : {"N2", "N3", "Save", "SaveAsMenu", "N10", "N11"})
            items << findControl<QAction>(TestEditorForm, QLatin1String(name));
        return items;
    }

    QList<Target> targets() const
    {
        const QList<TQuestionResultForm *> windows = questionWindows();
        // Exit ends the program, which the walk must outlive; and many open tests only slow it.
        QList<QWidget *> excluded = {findControl<QWidget>(TestEditorForm, QStringLiteral("BitBtn7"))};
        const bool enoughWindows = windows.size() >= 6;
        if (enoughWindows)
            excluded << findControl<QWidget>(TestEditorForm, QStringLiteral("OpenButton"))
                     << TestEditorForm->findChildren<QToolButton *>(QStringLiteral("BitBtn1")).value(0);
        QList<Target> found;
        for (QWidget *w : walk::reachable({TestEditorForm, HelpForm}, excluded))
            found.append({w, nullptr, nullptr});
        for (QAction *item : menuItems())
            if (item->isEnabled() && !(enoughWindows && (item->objectName() == u"N2" || item->objectName() == u"N3")))
                found.append({nullptr, item, nullptr});
        for (TQuestionResultForm *window : windows)
            found.append({nullptr, nullptr, window->subWindow()});
        return found;
    }

    // The answers of the next steps' hooks, chosen at random.
    void queueAnswers()
    {
        m_lastFileAnswer = m_dice.oneOf(m_fileAnswers);
        FileDialog::answerNext(m_lastFileAnswer);
        for (int i = 0; i < 4; ++i)
            Prompts::answerNextMessage(m_dice.chance(60) ? QMessageBox::Ok : QMessageBox::Cancel);
        for (int i = 0; i < 8; ++i) {
            if (m_dice.chance(15))
                Prompts::answerNextInput(std::nullopt);
            else
                Prompts::answerNextInput(walk::someText(m_dice));
        }
    }

    // Drives the editor's own modal windows from inside their event loop; false for others.
    bool driveDialog(QWidget *modal)
    {
        QWidget *yes = nullptr;
        QWidget *no = nullptr;
        int actions = 0;
        if (modal == NewTestForm) {
            yes = findControl<QWidget>(modal, QStringLiteral("BitBtn1"));
            no = findControl<QWidget>(modal, QStringLiteral("BitBtn2"));
            actions = m_dice.below(4);
        } else if (modal == EditQuestionForm) {
            yes = findControl<QWidget>(modal, QStringLiteral("BitBtn1"));
            no = findControl<QWidget>(modal, QStringLiteral("BitBtn2"));
            actions = m_dice.below(8);
        } else if (modal == AboutProgram) {
            yes = findControl<QWidget>(modal, QStringLiteral("OKBitBtn"));
        } else {
            return false;
        }
        m_dice.note(QStringLiteral("  in %1").arg(modal->objectName()));
        for (int i = 0; i < actions && modal->isVisible(); ++i) {
            const QList<QWidget *> controls = walk::reachable({modal}, {yes, no});
            if (controls.isEmpty())
                break;
            m_dice.note(QStringLiteral("    ") + walk::act(m_dice.oneOf(controls), m_dice));
        }
        if (!modal->isVisible())
            return true;
        const int how = m_dice.below(10);
        if (how < 6 && yes) {
            m_dice.note(QStringLiteral("    Да"));
            QTest::mouseClick(yes, Qt::LeftButton);
        } else if (how < 9 && no) {
            m_dice.note(QStringLiteral("    Нет"));
            QTest::mouseClick(no, Qt::LeftButton);
        } else {
            m_dice.note(QStringLiteral("    closed"));
            modal->close();
        }
        return true;
    }

    void verifyBoxes(const QList<Prompts::Shown> &shown)
    {
        static const QRegularExpression error(QStringLiteral("^Cannot (open|create|write) file \".+\"\\. .+$"));
        for (const Prompts::Shown &box : shown) {
            const bool confirmation = box.caption == u"Внимание!!!" && box.icon == QMessageBox::Information &&
                                      box.text.startsWith(u"Вы действительно хотите удалить: \" ") &&
                                      box.text.endsWith(u" \" ?");
            const bool errorBox =
                box.caption == u"quizbuilder" && box.icon == QMessageBox::Critical && error.match(box.text).hasMatch();
            WALK_VERIFY(m_dice, confirmation || errorBox, box.caption + QStringLiteral(": ") + box.text);
        }
    }

    // The editor as it must be between any two steps.
    void verifyConsistent()
    {
        WALK_VERIFY(m_dice, TestEditorForm->isVisible(), QString());
        for (QWidget *dialog : {static_cast<QWidget *>(NewTestForm), static_cast<QWidget *>(EditQuestionForm),
                 static_cast<QWidget *>(AboutProgram)})
            WALK_VERIFY(m_dice, !dialog->isVisible(), dialog->objectName());
        WALK_VERIFY(m_dice, EditQuestionForm->answerCount() <= quiz::QuestionRecord::MaxAnswers, QString());

        const QList<TQuestionResultForm *> windows = questionWindows();
        WALK_VERIFY(m_dice, CurrentQuestionWindow == nullptr || windows.contains(CurrentQuestionWindow), QString());
        for (TQuestionResultForm *window : windows) {
            const TestDocument &document = window->document();
            WALK_VERIFY(m_dice, treeLinkHolds(document.questions(), entryTexts(window)), QString());
            for (const quiz::QuestionRecord &record : document.questions())
                WALK_VERIFY(m_dice, record.AnswerCount >= 0 && record.AnswerCount <= quiz::QuestionRecord::MaxAnswers,
                    QString());

            // The answers list shows the selected entry's record, or nothing.
            const auto *tree = findControl<QTreeWidget>(window, QStringLiteral("QuestionTreeView"));
            const auto *view = findControl<QTableWidget>(window, QStringLiteral("ResultView"));
            const QList<QTreeWidgetItem *> selected = tree->selectedItems();
            QList<AnswerRow> rows;
            if (!selected.isEmpty())
                rows = answerRowsOf(document.questions().at(tree->indexOfTopLevelItem(selected.constFirst())));
            WALK_VERIFY(m_dice, view->rowCount() == rows.size(), QString());
            for (int r = 0; r < rows.size(); ++r)
                WALK_VERIFY(m_dice,
                    view->item(r, 0)->text() == rows[r].text && view->item(r, 1)->text() == rows[r].mark, QString());
        }
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Copies only: a save of an opened file must never reach the shared fixtures.
        const QDir dir(m_dir->path());
        for (const auto &[label, path] : hostile::files()) {
            const QString copy = dir.absoluteFilePath(QString(label).replace(QLatin1Char('/'), QLatin1Char('-')));
            QVERIFY(QFile::copy(path, copy));
            QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
            m_fileAnswers << copy;
        }
        QVERIFY(dir.mkdir(QStringLiteral("folder.tst")));
#ifndef Q_OS_WIN
        // Windows has no named pipes among its files: there the walk gets one more missing file.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.absoluteFilePath(QStringLiteral("pipe.tst"))).constData(), 0600), 0);
#endif
        m_fileAnswers << dir.absoluteFilePath(QStringLiteral("folder.tst"))
                      << dir.absoluteFilePath(QStringLiteral("pipe.tst"))
                      << dir.absoluteFilePath(QStringLiteral("no folder/test.tst"));
        for (int i = 0; i < 6; ++i)
            m_fileAnswers << dir.absoluteFilePath(QStringLiteral("new-%1.tst").arg(i))
                          << dir.absoluteFilePath(QStringLiteral("plain-%1").arg(i)) << std::nullopt;
    }

    void walk()
    {
        editor::EditorWindows windows;
        editor::showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(TestEditorForm));
        const std::unique_ptr<ModalWatcher> driver =
            ModalWatcher::everyWindow([this](QWidget *modal) { return driveDialog(modal); });

        QAction *saveItem = findControl<QAction>(TestEditorForm, QStringLiteral("Save"));
        QAction *saveAsItem = findControl<QAction>(TestEditorForm, QStringLiteral("SaveAsMenu"));
        QWidget *saveButton = findControl<QWidget>(TestEditorForm, QStringLiteral("SaveButton"));
        int saves = 0;
        int failedSaves = 0;
        int mostWindows = 0;
        int mostQuestions = 0;
        int confirmations = 0;
        int errorBoxes = 0;

        const int steps = walk::steps(3000);
        for (int step = 0; step < steps; ++step) {
            m_dice.nextStep();
            queueAnswers();

            const QList<Target> all = targets();
            QVERIFY(!all.isEmpty());
            const Target target = m_dice.oneOf(all);

            // What a save is to do, worked out before it runs.
            TQuestionResultForm *active = TestEditorForm->activeQuestionWindow();
            const bool isSave = target.widget == saveButton || target.action == saveItem;
            const bool isSaveAs = target.action == saveAsItem;
            QString savePath;
            bool saveCancelled = false;
            if (active && (isSave || isSaveAs)) {
                if (isSave && !active->document().fileName().isEmpty()) {
                    savePath = active->document().fileName();
                } else {
                    // The answer queued for the file dialog is the one the save takes.
                    saveCancelled = !m_lastFileAnswer || m_lastFileAnswer->isEmpty();
                    savePath = saveCancelled ? QString() : savedAs(*m_lastFileAnswer);
                }
            }
            const QString boundBefore = active ? active->document().fileName() : QString();
            const QByteArray bytesBefore = savePath.isEmpty() ? QByteArray() : bytesIfFile(savePath);

            if (target.widget == saveButton) {
                // A click, not one of act()'s keys, so that the save surely runs and its outcome can be checked.
                m_dice.note(QStringLiteral("clicked SaveButton"));
                QTest::mouseClick(saveButton, Qt::LeftButton);
            } else if (target.widget) {
                m_dice.note(walk::act(target.widget, m_dice));
            } else if (target.action) {
                m_dice.note(QStringLiteral("menu ") + target.action->objectName());
                target.action->trigger();
            } else if (target.child) {
                m_dice.note(QStringLiteral("title bar of ") + target.child->windowTitle());
                QTest::mouseClick(target.child, Qt::LeftButton, {}, QPoint(target.child->width() / 2, 6));
            }

            const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
            Prompts::resetForTesting();
            FileDialog::resetForTesting();
            const QStringList unexpected = driver->takeUnexpected();
            WALK_VERIFY(m_dice, unexpected.isEmpty(), unexpected.join(QStringLiteral(", ")));
            verifyBoxes(shown);
            verifyConsistent();
            if (QTest::currentTestFailed())
                return;

            if (active && (isSave || isSaveAs) && questionWindows().contains(active)) {
                const TestDocument &document = active->document();
                if (saveCancelled) {
                    WALK_VERIFY(m_dice, shown.isEmpty() && document.fileName() == boundBefore, QString());
                } else {
                    ++saves;
                    // A save that failed leaves the test bound as it was.
                    const QString boundAfter = shown.isEmpty() ? savePath : boundBefore;
                    WALK_VERIFY(m_dice, document.fileName() == boundAfter,
                        document.fileName() + QStringLiteral(" is not ") + boundAfter);
                    if (shown.isEmpty()) {
                        // Written whole: the file reads back as the document.
                        const std::optional<quiz::TestContents> read = quiz::ReadTestFile(savePath);
                        WALK_VERIFY(m_dice,
                            read && read->TestName == document.testName() && read->Questions == document.questions() &&
                                QFileInfo(savePath).size() == quiz::layout::fileSize(document.questions().size()),
                            savePath);
                    } else {
                        ++failedSaves;
                        WALK_VERIFY(m_dice, shown.size() == 1 && bytesIfFile(savePath) == bytesBefore, savePath);
                    }
                }
            }
            mostWindows = std::max<int>(mostWindows, int(questionWindows().size()));
            for (TQuestionResultForm *window : questionWindows())
                mostQuestions = std::max<int>(mostQuestions, int(window->document().questions().size()));
            for (const Prompts::Shown &box : shown)
                ++(box.icon == QMessageBox::Critical ? errorBoxes : confirmations);
        }
        qInfo("%d steps, %d modal windows driven, %d delete confirmations, %d error boxes, %d saves (%d refused), "
              "up to %d question windows, up to %d questions in one",
            steps, driver->driven(), confirmations, errorBoxes, saves, failedSaves, mostWindows, mostQuestions);
    }
};

EDITOR_TEST_MAIN(EditorWalk)

#include "tst_editor_walk.moc"
