#pragma once

#include "QuestionReport.h"

#include <QDialog>

#include <memory>

namespace viewer {

namespace Ui {
class TQuestionsForm;
}

// Which questions of a test went wrong: a row per question, those most of the class got wrong
// first, with the ones for the teacher to look at flagged; a chart of the share right per
// question in that order, and the distribution of the runs' errors with their mean and median.
class TQuestionsForm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQuestionsForm)
public:
    TQuestionsForm(const QuestionReport &report, QWidget *parent = nullptr);
    ~TQuestionsForm() override;

private:
    std::unique_ptr<Ui::TQuestionsForm> ui;
};

// What a question's flag says, empty for none.
QString questionFlag(const journal::QuestionStats &question);

} // namespace viewer
