#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutProgram;
}

// The about window: a fixed text and an OK button, shown modally by the About command.
class TAboutProgram : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutProgram(QWidget *parent = nullptr);
    ~TAboutProgram() override;

private:
    std::unique_ptr<Ui::TAboutProgram> ui;
};

// The one about window of the program, made at start-up.
extern TAboutProgram *AboutProgram;
