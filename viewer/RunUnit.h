#pragma once

#include "RunDetails.h"

#include <QDialog>

#include <memory>

namespace viewer {

namespace Ui {
class TRunForm;
}

// One run opened: who took which test when, and each asked question with its answers, the
// right ones marked and the pupil's ticks beside them.
class TRunForm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TRunForm)
public:
    TRunForm(const RunDetails &details, QWidget *parent = nullptr);
    ~TRunForm() override;

private:
    std::unique_ptr<Ui::TRunForm> ui;
};

// The summary line of a run as the window shows it.
QString runSummary(const RunDetails &details);

} // namespace viewer
