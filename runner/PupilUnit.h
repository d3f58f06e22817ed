#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;

namespace runner {

namespace Ui {
class TPupilForm;
}

// Asked before each run when a journal is set: who takes the test («Фамилия и имя») and in
// which class («Класс», one of the journal's classes or typed). An empty name is refused with a
// message and the dialog stays; Cancel starts no run.
class TPupilForm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPupilForm)
public:
    explicit TPupilForm(QWidget *parent = nullptr);
    ~TPupilForm() override;

    // The classes offered, and the one filled in.
    void setClasses(const QStringList &classes, const QString &current);
    QString pupilName() const;
    QString className() const;

    QLineEdit *NameEdit() const;
    QComboBox *ClassBox() const;

    // "Начать": accepted when a name was typed.
    void OkButtonClick(QObject *Sender);

    // The message for an empty name.
    static QString emptyNameText();

private:
    std::unique_ptr<Ui::TPupilForm> ui;
};

} // namespace runner
