/*
 * Fills a dialog from a finished QuestionReport: a summary line, a table of questions and two bar
 * charts. All of it happens in the constructor, which reads the report and keeps no reference to
 * it. One loop over worstFirst makes both the table rows and the bars of the first chart, so the
 * two stay in the same order.
 */
#include "QuestionsUnit.h"

#include "ui_QuestionsUnit.h"

#include <QHeaderView>
#include <QLocale>

namespace viewer {

// Negative discrimination is tested first, so a question that meets both conditions gets that text
// alone.
QString questionFlag(const journal::QuestionStats &question)
{
    if (question.negativeDiscrimination())
        return QStringLiteral("сильные ошибаются чаще слабых");
    if (question.nearlyAllRight())
        return QStringLiteral("почти все отвечают верно");
    return {};
}

TQuestionsForm::TQuestionsForm(const QuestionReport &report, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TQuestionsForm>())
{
    ui->setupUi(this);
    const journal::TestStats &stats = report.stats;
    QString summary = QStringLiteral("Тест «%1» (%2): законченных прохождений %3, прерванных %4.")
                          .arg(report.version.title, report.version.fileName)
                          .arg(stats.runs)
                          .arg(stats.interrupted);
    if (report.versions > 1)
        summary += QStringLiteral(" Учтена последняя версия файла теста (всего версий: %1).").arg(report.versions);
    ui->SummaryLabel->setText(summary);

    ui->QuestionsTable->setRowCount(int(report.worstFirst.size()));
    QList<BarChart::Bar> shares;
    for (int row = 0; row < report.worstFirst.size(); ++row) {
        // worstFirst holds places in stats.questions, not row numbers: if its first entry is 6,
        // row 0 shows the question at place 6.
        const journal::QuestionStats &q = stats.questions.at(report.worstFirst.at(row));
        const QString wrong =
            q.wrongAnswer > 0
                ? QStringLiteral("%1. %2 (%3)").arg(q.wrongAnswer).arg(q.wrongAnswerText).arg(q.wrongAnswerRuns)
                : QString();
        // The order of these texts is the order of the table's columns; a new column needs its
        // text at the same place here and in the form.
        const QStringList texts{QString::number(q.questionIndex + 1), q.text, QString::number(q.runs),
            percentText(q.facility), discriminationText(q.discrimination), wrong, questionFlag(q)};
        // The table takes ownership of the item.
        for (int c = 0; c < texts.size(); ++c)
            ui->QuestionsTable->setItem(row, c, new QTableWidgetItem(texts.at(c)));
        shares.append({QString::number(q.questionIndex + 1), q.facility, !questionFlag(q).isEmpty()});
    }
    ui->QuestionsTable->resizeColumnsToContents();
    // Column 1, the question's text, takes the width that the columns fitted to their contents
    // leave.
    ui->QuestionsTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->ShareChart->setTitle(QStringLiteral("Доля верных ответов по вопросам"));
    ui->ShareChart->setBars(shares, 1.0, true);

    QList<BarChart::Bar> errors;
    int most = 0;
    // The place in the distribution is the number of errors: {4, 3, 1} gives the bars "0", "1" and
    // "2", and most ends as 4.
    for (int e = 0; e < stats.distribution.size(); ++e) {
        errors.append({QString::number(e), double(stats.distribution.at(e)), false});
        most = std::max(most, stats.distribution.at(e));
    }
    ui->ErrorsChart->setTitle(QStringLiteral("Прохождений с таким числом ошибок"));
    ui->ErrorsChart->setBars(errors, most, false);
    const QLocale russian(QLocale::Russian);
    // Without a mean the label says that there are no finished runs.
    ui->ErrorsLabel->setText(stats.meanErrors ? QStringLiteral("Ошибок в среднем: %1, медиана: %2")
                                                    .arg(russian.toString(*stats.meanErrors, 'f', 1),
                                                        russian.toString(stats.medianErrors.value_or(0), 'f', 1))
                                              : QStringLiteral("Законченных прохождений нет"));
}

TQuestionsForm::~TQuestionsForm() = default;

} // namespace viewer
