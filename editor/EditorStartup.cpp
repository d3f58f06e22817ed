#include "EditorStartup.h"

#include "AboutProgramUnit.h"
#include "HelpUnit.h"
#include "NewTestUnit.h"
#include "QuestionUnit.h"
#include "RecoveryStore.h"
#include "TestMainUnit.h"
#include "UnsavedWork.h"

#include "platform/gui/WindowPlace.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

namespace editor {

TTestEditorForm *TestEditorForm = nullptr;
TNewTestForm *NewTestForm = nullptr;
TEditQuestionForm *EditQuestionForm = nullptr;
TAboutProgram *AboutProgram = nullptr;
THelpForm *HelpForm = nullptr;
TQuestionResultForm *CurrentQuestionWindow = nullptr;
RecoveryStore *Recovery = nullptr;

namespace {

QIcon loadApplicationIcon()
{
    QIcon icon(QStringLiteral(":/editor/icons/quizbuilder.svg"));
    // Every size the render script made, as quizbuilder-<size>.png.
    static const QRegularExpression sizedName(QStringLiteral("^quizbuilder-([0-9]+)\\.png$"));
    const QDir folder(QStringLiteral(":/editor/icons"));
    for (const QString &name : folder.entryList({QStringLiteral("quizbuilder-*.png")}, QDir::Files)) {
        const QRegularExpressionMatch match = sizedName.match(name);
        if (match.hasMatch()) {
            const int size = match.captured(1).toInt();
            icon.addFile(folder.filePath(name), QSize(size, size));
        }
    }
    return icon;
}

// The application's icon, read when it is first wanted. Qt decodes every sized picture of an
// icon as it is added, the 256-pixel one too, while at start-up only the help window, still
// hidden, bears this icon; the other windows have the editor's window icon.
class ApplicationIconEngine : public QIconEngine
{
public:
    ApplicationIconEngine() = default;

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // size is in device pixels here; the icon takes it device-independent.
        return icon().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("quizbuilder-application"); }
    QIconEngine *clone() const override { return new ApplicationIconEngine(*this); }

private:
    ApplicationIconEngine(const ApplicationIconEngine &) = default;

    const QIcon &icon()
    {
        if (!*m_icon)
            *m_icon = loadApplicationIcon();
        return **m_icon;
    }

    // Shared with the clones, so that the pictures are read once.
    std::shared_ptr<std::optional<QIcon>> m_icon = std::make_shared<std::optional<QIcon>>();
};

QIcon applicationIcon()
{
    return QIcon(new ApplicationIconEngine);
}

} // namespace

EditorWindows::EditorWindows()
{
    TestEditorForm = new TTestEditorForm;
    // The window system is first given the application's icon for a window it is handed, and
    // then the window's own: the main window, which has its own, is handed over before there
    // is an application's icon, which would be read only to be replaced at once.
    TestEditorForm->winId();
    // The help window has no icon of its own and shows the program's.
    QApplication::setWindowIcon(applicationIcon());
    NewTestForm = new TNewTestForm(TestEditorForm);
    EditQuestionForm = new TEditQuestionForm(TestEditorForm);
    AboutProgram = new TAboutProgram(TestEditorForm);
    HelpForm = new THelpForm;
}

EditorWindows::~EditorWindows()
{
    // In reverse order; the dialogs go before the main window that owns them.
    delete std::exchange(HelpForm, nullptr);
    delete std::exchange(AboutProgram, nullptr);
    delete std::exchange(EditQuestionForm, nullptr);
    delete std::exchange(NewTestForm, nullptr);
    delete std::exchange(TestEditorForm, nullptr);
}

void showMainWindow()
{
    platform::centreOnScreen(TestEditorForm);
    TestEditorForm->show();
}

int runEditor(QApplication &app)
{
    RecoveryStore store(RecoveryStore::defaultRoot());
    // Without a folder for them the editor works on, keeping no copies.
    if (store.start())
        Recovery = &store;
    int result = 0;
    {
        EditorWindows windows;
        // The main window shows once the event loop runs, then the tests left are offered.
        QTimer::singleShot(0, TestEditorForm, [] {
            showMainWindow();
            offerLeftCopies(TestEditorForm->frame());
        });
        result = app.exec();
    }
    Recovery = nullptr;
    // The program ends normally: nothing of it is left to recover.
    store.finish();
    return result;
}

} // namespace editor
