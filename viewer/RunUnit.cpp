/*
 * Turns one run's details into a dialog: a summary text on top and a two-level tree below,
 * questions with their answers. The constructor fills everything once from the details and keeps
 * no reference to them.
 */
#include "RunUnit.h"

#include "ui_RunUnit.h"

#include "RunTableModel.h"

#include "journal/Export.h"

#include <QHeaderView>
#include <QTreeWidgetItem>

namespace viewer {

QString runSummary(const RunDetails &details)
{
    // The five-string arg() fills %1 to %5, so the chained calls take %6, then %7.
    QString text =
        QStringLiteral("%1, %2. Тест «%3», %4 (%5).\nЗадано вопросов: %6, ошибок: %7")
            .arg(details.pupil, details.className, details.testTitle,
                details.started.toString(QStringLiteral("dd.MM.yyyy HH:mm")), journal::stateText(details.state))
            .arg(details.askedCount)
            .arg(details.errorCount);
    // A mark of 0 or less adds no mark clause; the full stop comes later, so the sentence closes
    // either way.
    if (details.mark > 0)
        text += QStringLiteral(", оценка: %1").arg(markText(details.mark));
    return text + QStringLiteral(". Компьютер: %1.").arg(details.computer);
}

TRunForm::TRunForm(const RunDetails &details, QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TRunForm>())
{
    ui->setupUi(this);
    ui->SummaryLabel->setText(runSummary(details));
    const QString yes = QStringLiteral("да");
    for (const AskedDetail &asked : details.asked) {
        auto *question = new QTreeWidgetItem(ui->QuestionsTree);
        question->setText(0, QStringLiteral("%1. %2").arg(asked.position).arg(asked.text));
        question->setText(2, asked.right ? QStringLiteral("верно") : QStringLiteral("ошибка"));
        question->setFirstColumnSpanned(false);
        for (qsizetype a = 0; a < asked.answers.size(); ++a) {
            auto *answer = new QTreeWidgetItem(question);
            answer->setText(0, asked.answers.at(a));
            // value() yields a default past the end, so a list shorter than the answers leaves
            // blank cells.
            answer->setText(1, asked.rightFlags.value(a) == 1 ? yes : QString());
            answer->setText(2, asked.ticks.value(a) ? yes : QString());
        }
        question->setExpanded(true);
    }
    ui->QuestionsTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->QuestionsTree->header()->setStretchLastSection(false);
}

// Defined here because unique_ptr needs the complete Ui::TRunForm to delete it.
TRunForm::~TRunForm() = default;

} // namespace viewer
