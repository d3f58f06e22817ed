#pragma once

#include <QDialog>

#include <memory>

namespace editor {

namespace Ui {
class TAboutProgram;
}

// The about window: a fixed text and an OK button, shown modally by the About command.
class TAboutProgram : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAboutProgram)
public:
    explicit TAboutProgram(QWidget *parent = nullptr);
    ~TAboutProgram() override;

private:
    std::unique_ptr<Ui::TAboutProgram> ui;
};

} // namespace editor
