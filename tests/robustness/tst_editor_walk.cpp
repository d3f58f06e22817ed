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
#include "support/EditorSession.h"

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

class EditorWalk : public TestCase, private walk::Walker
{
    Q_OBJECT

private:
    walk::Dice m_dice{walk::seed(20240611)};
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<std::optional<QString>> m_fileAnswers;
    std::optional<QString> m_lastFileAnswer;

    // The walk's counts, and what a step worked out before it ran.
    QAction *m_saveItem = nullptr;
    QAction *m_saveAsItem = nullptr;
    QWidget *m_saveButton = nullptr;
    int m_saves = 0;
    int m_failedSaves = 0;
    int m_keptFiles = 0;
    int m_mostWindows = 0;
    int m_mostQuestions = 0;
    int m_confirmations = 0;
    int m_errorBoxes = 0;
    TQuestionResultForm *m_active = nullptr;
    bool m_isSave = false;
    bool m_isSaveAs = false;
    QString m_savePath;
    bool m_saveCancelled = false;
    QString m_boundBefore;
    QByteArray m_bytesBefore;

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
    void queueAnswers() override
    {
        m_lastFileAnswer = m_dice.oneOf(m_fileAnswers);
        FileDialog::answerNext(m_lastFileAnswer);
        // The question before a changed test closes, and before a save replaces a file that
        // another window wrote, are answered every way too.
        static const QList<QMessageBox::StandardButton> buttons = {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
            QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Save, QMessageBox::Discard, QMessageBox::Yes};
        for (int i = 0; i < 4; ++i)
            Prompts::answerNextMessage(m_dice.oneOf(buttons));
        for (int i = 0; i < 8; ++i) {
            if (m_dice.chance(15))
                Prompts::answerNextInput(std::nullopt);
            else
                Prompts::answerNextInput(walk::someText(m_dice));
        }
    }

    // Drives the editor's own modal windows from inside their event loop; false for others.
    bool driveModal(QWidget *modal) override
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
            // Closing a changed test asks first; so does a save over a file that another
            // window wrote meanwhile.
            const bool closeAsk = box.caption == u"Внимание!!!" && box.icon == QMessageBox::Warning &&
                                  box.text.startsWith(u"Тест «") &&
                                  box.text.endsWith(u"» изменён. Сохранить изменения?") &&
                                  box.buttons == (QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            const bool replaceAsk = box.caption == u"Внимание!!!" && box.icon == QMessageBox::Warning &&
                                    box.text.startsWith(u"Файл «") &&
                                    box.buttons == (QMessageBox::Yes | QMessageBox::Cancel);
            WALK_VERIFY(m_dice, confirmation || errorBox || closeAsk || replaceAsk,
                box.caption + QStringLiteral(": ") + box.text);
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

            // The answers list shows the selected entry's record, or nothing.
            const auto *view = findControl<QTableWidget>(window, QStringLiteral("ResultView"));
            const int selected = selectedPosition(window);
            WALK_VERIFY(m_dice, selected >= -1, QStringLiteral("several entries selected"));
            QList<AnswerRow> rows;
            if (selected >= 0)
                rows = answerRowsOf(document.questions().at(selected));
            WALK_VERIFY(m_dice, view->rowCount() == rows.size(), QString());
            for (int r = 0; r < rows.size(); ++r)
                WALK_VERIFY(m_dice,
                    view->item(r, 0)->text() == rows[r].text && view->item(r, 1)->text() == rows[r].mark, QString());
        }
    }

    void takeStep() override
    {
        const QList<Target> all = targets();
        QVERIFY(!all.isEmpty());
        const Target target = m_dice.oneOf(all);

        // What a save is to do, worked out before it runs.
        m_active = TestEditorForm->activeQuestionWindow();
        m_isSave = target.widget == m_saveButton || target.action == m_saveItem;
        m_isSaveAs = target.action == m_saveAsItem;
        m_savePath.clear();
        m_saveCancelled = false;
        if (m_active && (m_isSave || m_isSaveAs)) {
            if (m_isSave && !m_active->document().fileName().isEmpty()) {
                m_savePath = m_active->document().fileName();
            } else {
                // The answer queued for the file dialog is the one the save takes.
                m_saveCancelled = !m_lastFileAnswer || m_lastFileAnswer->isEmpty();
                m_savePath = m_saveCancelled ? QString() : savedAs(*m_lastFileAnswer);
            }
        }
        m_boundBefore = m_active ? m_active->document().fileName() : QString();
        m_bytesBefore = m_savePath.isEmpty() ? QByteArray() : bytesIfFile(m_savePath);

        if (target.widget == m_saveButton) {
            // A click, not one of act()'s keys, so that the save surely runs and its outcome can be checked.
            m_dice.note(QStringLiteral("clicked SaveButton"));
            QTest::mouseClick(m_saveButton, Qt::LeftButton);
        } else if (target.widget) {
            m_dice.note(walk::act(target.widget, m_dice));
        } else if (target.action) {
            m_dice.note(QStringLiteral("menu ") + target.action->objectName());
            target.action->trigger();
        } else if (target.child) {
            m_dice.note(QStringLiteral("title bar of ") + target.child->windowTitle());
            QTest::mouseClick(target.child, Qt::LeftButton, {}, QPoint(target.child->width() / 2, 6));
        }
    }

    void verifyStep(const QList<Prompts::Shown> &shown) override
    {
        verifyBoxes(shown);
        verifyConsistent();
        if (QTest::currentTestFailed())
            return;

        if (m_active && (m_isSave || m_isSaveAs) && questionWindows().contains(m_active)) {
            const TestDocument &document = m_active->document();
            if (m_saveCancelled) {
                WALK_VERIFY(m_dice, shown.isEmpty() && document.fileName() == m_boundBefore, QString());
            } else {
                ++m_saves;
                // A file that another window saved meanwhile asks before it is replaced; told
                // not to, the save leaves it as the other window wrote it.
                QList<Prompts::Shown> errors;
                for (const Prompts::Shown &box : shown)
                    if (!box.text.startsWith(u"Файл «"))
                        errors << box;
                const bool kept = errors.size() < shown.size() && bytesIfFile(m_savePath) == m_bytesBefore;
                // A save that failed leaves the test bound as it was.
                const QString boundAfter = errors.isEmpty() ? m_savePath : m_boundBefore;
                WALK_VERIFY(m_dice, document.fileName() == boundAfter,
                    document.fileName() + QStringLiteral(" is not ") + boundAfter);
                if (errors.isEmpty() && kept) {
                    ++m_keptFiles;
                } else if (errors.isEmpty()) {
                    // Written whole: the file reads back as the document.
                    const std::optional<quiz::TestContents> read = quiz::ReadTestFile(m_savePath);
                    WALK_VERIFY(m_dice,
                        read && read->TestName == document.testName() && read->Questions == document.questions() &&
                            QFileInfo(m_savePath).size() == quiz::layout::fileSize(document.questions().size()),
                        m_savePath);
                } else {
                    ++m_failedSaves;
                    WALK_VERIFY(m_dice, errors.size() == 1 && bytesIfFile(m_savePath) == m_bytesBefore, m_savePath);
                }
            }
        }
        m_mostWindows = std::max<int>(m_mostWindows, int(questionWindows().size()));
        for (TQuestionResultForm *window : questionWindows())
            m_mostQuestions = std::max<int>(m_mostQuestions, int(window->document().questions().size()));
        for (const Prompts::Shown &box : shown)
            ++(box.icon == QMessageBox::Critical ? m_errorBoxes : m_confirmations);
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        const QDir dir(m_dir->path());
        m_fileAnswers = walk::hostileAnswers(dir);
        m_fileAnswers << walk::unopenableAnswers(dir) << dir.absoluteFilePath(QStringLiteral("no folder/test.tst"));
        for (int i = 0; i < 6; ++i)
            m_fileAnswers << dir.absoluteFilePath(QStringLiteral("new-%1.tst").arg(i))
                          << dir.absoluteFilePath(QStringLiteral("plain-%1").arg(i)) << std::nullopt;
    }

    void walk()
    {
        EditorSession editor;
        QVERIFY(editor.start());
        m_saveItem = findControl<QAction>(TestEditorForm, QStringLiteral("Save"));
        m_saveAsItem = findControl<QAction>(TestEditorForm, QStringLiteral("SaveAsMenu"));
        m_saveButton = findControl<QWidget>(TestEditorForm, QStringLiteral("SaveButton"));

        const int steps = walk::steps(3000);
        int driven = 0;
        walk::walkThrough(*this, m_dice, steps, driven);
        if (QTest::currentTestFailed())
            return;
        qInfo("%d steps, %d modal windows driven, %d delete confirmations, %d error boxes, %d saves (%d refused, "
              "%d kept another window's file), up to %d question windows, up to %d questions in one",
            steps, driven, m_confirmations, m_errorBoxes, m_saves, m_failedSaves, m_keptFiles, m_mostWindows,
            m_mostQuestions);
    }
};

EDITOR_TEST_MAIN(EditorWalk)

#include "tst_editor_walk.moc"
