#include "UnsavedWork.h"

#include "EditorStartup.h"
#include "RecoveryStore.h"
#include "ResultViewUnit.h"
#include "TestDocument.h"
#include "TestMainUnit.h"

#include "platform/core/Caption.h"
#include "platform/core/FileStamp.h"
#include "platform/core/SafeSave.h"
#include "platform/gui/Prompts.h"

#include "common/TestFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace editor {

namespace {

// At most this many tests are named in the offer at start; the rest are counted.
constexpr int NamedLeftCopies = 10;
constexpr auto TimeFormat = u"dd.MM.yyyy HH:mm:ss";

// The questions that a test file of size bytes holds whole.
qint64 questionsHeld(qint64 size)
{
    return std::max<qint64>(0, size - quiz::layout::HeaderSize) / quiz::layout::RecordSize;
}

} // namespace

QString testLabel(const QString &fileName, const QString &title)
{
    if (!fileName.isEmpty())
        return QFileInfo(fileName).fileName();
    return title.isEmpty() ? u"без названия"_s : title;
}

bool askBeforeClosing(TQuestionResultForm *window)
{
    TestDocument &document = window->document();
    if (!document.isModified())
        return true;
    QMdiSubWindow *child = window->subWindow();
    if (child != nullptr && child->mdiArea() != nullptr)
        child->mdiArea()->setActiveSubWindow(child);
    const QString text =
        u"Тест «%1» изменён. Сохранить изменения?"_s.arg(testLabel(document.fileName(), document.testName().text()));
    // The words of every Russian editor, not Qt's «Отклонить» for Discard.
    const platform::Prompts::ButtonTexts words = {{QMessageBox::Save, u"Сохранить"_s},
        {QMessageBox::Discard, u"Не сохранять"_s}, {QMessageBox::Cancel, u"Отмена"_s}};
    switch (platform::Prompts::message(window, platform::attentionCaption(), text, QMessageBox::Warning,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save, words)) {
    case QMessageBox::Save:
        // A save dialog cancelled, or a changed file not replaced, keeps the window.
        document.SaveTest();
        return !document.isModified();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool askBeforeClosingAll(QMdiArea *frame)
{
    for (QMdiSubWindow *child : frame->subWindowList(QMdiArea::CreationOrder)) {
        if (TQuestionResultForm *window = questionWindowOf(child); window && !askBeforeClosing(window))
            return false;
    }
    return true;
}

bool askReplaceChangedFile(QWidget *parent, const QString &path)
{
    const QString text = u"Файл «%1» изменён другой программой или в другом окне после того, как этот тест был "
                         u"открыт или сохранён.\n\nЗаменить его этим тестом?"_s.arg(QDir::toNativeSeparators(path));
    return platform::Prompts::message(parent, platform::attentionCaption(), text, QMessageBox::Warning,
               QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Yes;
}

TQuestionResultForm *openTestWindow(QMdiArea *frame, const QString &path)
{
    // What a killed save of this file left that is provably its own goes without a word: its
    // temporary file, and the copy of a save that had in fact ended (or never begun).
    platform::clearLeftTemporaryFile(path);
    platform::settleInterruptedSave(path);
    const QString copy = platform::interruptedSaveCopy(path);
    if (!copy.isEmpty()) {
        const QFileInfo file(path);
        const QFileInfo kept(copy);
        const QDateTime fileTime = file.lastModified();
        const QDateTime copyTime = kept.lastModified();
        const QString older = copyTime < fileTime   ? u"Копия старше файла."_s
                              : fileTime < copyTime ? u"Файл старше копии."_s
                                                    : u"Копия и файл сделаны в одно время."_s;
        const QString text =
            u"Сохранение файла «%1» было прервано, и файл может быть испорчен. Осталась копия "
            u"теста, каким он был до этого сохранения.\n\nФайл: изменён %2, вопросов: %3.\n"
            u"Копия: сделана %4, вопросов: %5.\n%6\n\nОткрыть эту копию? «Да» откроет копию "
            u"как несохранённый тест этого файла, «Нет» — сам файл."_s.arg(QDir::toNativeSeparators(path),
                fileTime.toString(TimeFormat), QString::number(questionsHeld(file.size())),
                copyTime.toString(TimeFormat), QString::number(questionsHeld(kept.size())), older);
        // The file as it is by default: a wrong Enter never puts the older test over the newer.
        switch (platform::Prompts::message(TestEditorForm, platform::attentionCaption(), text, QMessageBox::Warning,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No)) {
        case QMessageBox::Yes:
            // Saving it puts it back in place of whatever the file holds now, without a question.
            if (TQuestionResultForm *window = openCopyWindow(frame, copy, path, platform::FileStamp::of(path)))
                return window;
            break;
        case QMessageBox::No:
            break;
        default:
            return nullptr;
        }
    }
    return openQuestionWindow(frame, path);
}

void offerLeftCopies(QMdiArea *frame)
{
    if (Recovery == nullptr)
        return;
    const QList<RecoveryStore::LeftCopy> copies = Recovery->claimLeftCopies();
    if (copies.isEmpty()) {
        Recovery->discardClaimed();
        return;
    }
    QStringList lines;
    for (int i = 0; i < copies.size() && i < NamedLeftCopies; ++i) {
        const RecoveryStore::LeftCopy &copy = copies.at(i);
        lines << u"«%1» (вопросов: %2, %3)"_s.arg(testLabel(copy.fileName, copy.title))
                     .arg(copy.questions)
                     .arg(copy.saved);
    }
    if (copies.size() > NamedLeftCopies)
        lines << u"и ещё %1"_s.arg(copies.size() - NamedLeftCopies);
    const QString text = u"Редактор тестов в прошлый раз завершился неожиданно. Остались несохранённые "
                         u"тесты:\n\n%1\n\nОткрыть их? «Нет» удалит эти копии, «Отмена» оставит их до "
                         u"следующего запуска."_s.arg(lines.join(QLatin1Char('\n')));
    switch (platform::Prompts::message(TestEditorForm, platform::attentionCaption(), text, QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        // Oldest first, so that the newest ends up the active window.
        for (auto it = copies.crbegin(); it != copies.crend(); ++it) {
            // A copy whose start is no longer there as its log found it cannot be put together.
            std::optional<quiz::TestContents> contents = RecoveryStore::readLeftCopy(*it);
            if (!contents)
                continue;
            if (TQuestionResultForm *window = openCopyWindow(frame, std::move(*contents), it->fileName, it->stamp))
                Recovery->adoptCopy(*it, window->document());
        }
        Recovery->discardClaimed();
        break;
    case QMessageBox::No:
        Recovery->discardClaimed();
        break;
    default:
        Recovery->releaseClaimed();
        break;
    }
}

} // namespace editor
