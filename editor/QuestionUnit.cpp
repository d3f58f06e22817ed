// Before QuestionUnit.h: setupUi names its parameter after the form, like the global instance.
#include "ui_QuestionUnit.h"

#include "QuestionUnit.h"

#include "platform/core/Errors.h"
#include "platform/gui/Bind.h"
#include "platform/gui/Prompts.h"

#include <QKeyEvent>

#include <array>
#include <utility>

TEditQuestionForm *EditQuestionForm = nullptr;

namespace {

void setPixelSize(QWidget *widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

// Neither "Да" nor "Нет" is the cancel button: Escape must not close the dialog.
class SwallowEscape : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    }
};

// Controls tied to the right or bottom edge keep their distance to it when the dialog is
// resized; one tied to both opposite edges stretches between them.
struct Anchored
{
    QWidget *control;
    Qt::Edges edges;
    QRect design;
};

void keepAnchors(QWidget *form, std::initializer_list<std::pair<QWidget *, Qt::Edges>> controls)
{
    const QSize design = form->size();
    QList<Anchored> anchored;
    for (const auto &[control, edges] : controls)
        anchored.append({control, edges, control->geometry()});
    platform::bindEvent(form, QEvent::Resize, [form, design, anchored](QEvent *) {
        const int dw = form->width() - design.width();
        const int dh = form->height() - design.height();
        for (const Anchored &a : anchored) {
            QRect r = a.design;
            if (a.edges.testFlag(Qt::RightEdge))
                a.edges.testFlag(Qt::LeftEdge) ? r.setWidth(r.width() + dw) : r.translate(dw, 0);
            if (a.edges.testFlag(Qt::BottomEdge))
                a.edges.testFlag(Qt::TopEdge) ? r.setHeight(r.height() + dh) : r.translate(0, dh);
            a.control->setGeometry(r);
        }
    });
}

} // namespace

TEditQuestionForm::TEditQuestionForm(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TEditQuestionForm>())
{
    ui->setupUi(this);
    // The .ui font property knows only point sizes; these fonts are sized in pixels.
    setPixelSize(this, 11);
    for (QWidget *w : std::array<QWidget *, 6>{ui->Label1, ui->Label2, ui->NewResultButton, ui->SpeedButton,
                                               ui->BitBtn1, ui->BitBtn2})
        setPixelSize(w, 13);

    const Qt::Edges right = Qt::TopEdge | Qt::RightEdge;
    keepAnchors(this, {{ui->Image1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge},
                       {ui->Label2, right},
                       {ui->NewResultButton, right},
                       {ui->SpeedButton, right},
                       {ui->ResultListBox, right},
                       {ui->BitBtn1, Qt::RightEdge | Qt::BottomEdge},
                       {ui->BitBtn2, Qt::RightEdge | Qt::BottomEdge}});

    installEventFilter(new SwallowEscape(this));
    // Qt centres a dialog on its parent at every showing; it is to come back where it was left.
    platform::bindEvent(this, QEvent::Hide, [this](QEvent *) { move(pos()); });

    platform::bindHandler(ui->NewResultButton, &QPushButton::clicked, this, &TEditQuestionForm::NewResultButtonClick);
    platform::bindHandler(ui->SpeedButton, &QPushButton::clicked, this, &TEditQuestionForm::SpeedButtonClick);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    QAbstractItemModel *answers = ui->ResultListBox->model();
    connect(answers, &QAbstractItemModel::rowsInserted, this, &TEditQuestionForm::answersChanged);
    connect(answers, &QAbstractItemModel::rowsRemoved, this, &TEditQuestionForm::answersChanged);
    connect(answers, &QAbstractItemModel::modelReset, this, &TEditQuestionForm::answersChanged);
    answersChanged();
}

TEditQuestionForm::~TEditQuestionForm()
{
    // The list empties its model as it goes, when this dialog is half gone.
    ui->ResultListBox->model()->disconnect(this);
    if (EditQuestionForm == this)
        EditQuestionForm = nullptr;
}

QString TEditQuestionForm::questionText() const
{
    return ui->QuestionEdit->text();
}

void TEditQuestionForm::setQuestionText(const QString &text)
{
    ui->QuestionEdit->setText(text);
}

void TEditQuestionForm::clearAnswers()
{
    ui->ResultListBox->clear();
}

bool TEditQuestionForm::appendAnswer(const QString &text)
{
    if (ui->ResultListBox->count() >= MaxAnswers)
        return false;
    auto *item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    ui->ResultListBox->addItem(item);
    return true;
}

void TEditQuestionForm::checkIndex(int index) const
{
    if (index < 0 || index >= ui->ResultListBox->count())
        throw platform::ListIndexError(index);
}

void TEditQuestionForm::setTicked(int index, bool ticked)
{
    checkIndex(index);
    ui->ResultListBox->item(index)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

int TEditQuestionForm::answerCount() const
{
    return ui->ResultListBox->count();
}

QString TEditQuestionForm::answerText(int index) const
{
    checkIndex(index);
    return ui->ResultListBox->item(index)->text();
}

bool TEditQuestionForm::isTicked(int index) const
{
    checkIndex(index);
    return ui->ResultListBox->item(index)->checkState() == Qt::Checked;
}

void TEditQuestionForm::answersChanged()
{
    // A record has 11 answer slots: a twelfth answer could not be stored.
    ui->NewResultButton->setEnabled(ui->ResultListBox->count() < MaxAnswers);
}

void TEditQuestionForm::NewResultButtonClick(QObject *)
{
    if (ui->ResultListBox->count() >= MaxAnswers)
        return;
    const std::optional<QString> text = platform::Prompts::inputBox(
        this, QStringLiteral("Новый ответ"), QStringLiteral("Введите текст ответа:"), QString(), 255);
    if (text)
        appendAnswer(*text);
}

void TEditQuestionForm::SpeedButtonClick(QObject *)
{
    const QList<QListWidgetItem *> selected = ui->ResultListBox->selectedItems();
    if (selected.isEmpty())
        return;
    delete ui->ResultListBox->takeItem(ui->ResultListBox->row(selected.constFirst()));
}
