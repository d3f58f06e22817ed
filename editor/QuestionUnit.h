#pragma once

#include "common/QuestionRecord.h"
#include "common/ShortString.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace editor {

namespace Ui {
class TEditQuestionForm;
}

// The question edit dialog: a question text and its answers, each ticked or not. It knows
// nothing of records or files; the question window fills it, shows it modally and reads it
// back after "Да".
class TEditQuestionForm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEditQuestionForm)
public:
    // A question record has this many answer slots; the dialog never holds more.
    static constexpr int MaxAnswers = quiz::QuestionRecord::MaxAnswers;
    // The longest answer a short string holds whole.
    static constexpr int MaxAnswerLength = quiz::ShortString::MaxLength;

    explicit TEditQuestionForm(QWidget *parent = nullptr);
    ~TEditQuestionForm() override;

    QString questionText() const;
    void setQuestionText(const QString &text);

    void clearAnswers();
    // Appends an unticked answer; false (and nothing added) when the dialog holds MaxAnswers.
    bool appendAnswer(const QString &text);
    // The accessors below throw platform::ListIndexError for an index that names no answer.
    void setTicked(int index, bool ticked);
    int answerCount() const;
    QString answerText(int index) const;
    bool isTicked(int index) const;

    // Add: an input box for one more answer, appended unticked; nothing once MaxAnswers are there.
    void NewResultButtonClick(QObject *Sender);
    // Remove: the selected answer goes; nothing when none is selected.
    void SpeedButtonClick(QObject *Sender);

private:
    void checkIndex(int index) const;
    void answersChanged();

    std::unique_ptr<Ui::TEditQuestionForm> ui;
};

} // namespace editor
