#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;

namespace editor {

namespace Ui {
class TNewTestForm;
}

// The dialog in which the author names a new test and picks its type. It only closes with a
// result ("Да" accepts; "Нет" and the close button reject); the New command reads it back.
class TNewTestForm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TNewTestForm)
public:
    explicit TNewTestForm(QWidget *parent = nullptr);
    ~TNewTestForm() override;

    QLineEdit *TestNameEdit() const;
    QComboBox *TestTypeBox() const;

private:
    std::unique_ptr<Ui::TNewTestForm> ui;
};

} // namespace editor
