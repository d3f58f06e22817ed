#pragma once

#include "journal/Marks.h"

#include <QDialog>

#include <memory>

namespace viewer {

namespace Ui {
class TMarksForm;
}

// The thresholds of one test's marks, as percents of right answers; OK only with thresholds
// that make sense (each above the next).
class TMarksForm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMarksForm)
public:
    TMarksForm(const QString &testTitle, const journal::MarkThresholds &thresholds, QWidget *parent = nullptr);
    ~TMarksForm() override;

    journal::MarkThresholds thresholds() const;

private:
    // Accepts thresholds that make sense, else says what is wrong and stays.
    void OkButtonClick(QObject *Sender);

    std::unique_ptr<Ui::TMarksForm> ui;
};

} // namespace viewer
