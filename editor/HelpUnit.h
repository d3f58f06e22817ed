#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class THelpForm;
}

// The editor's help window: a fixed text, shown modelessly beside the other windows by the
// Help command. Closing it only hides it.
class THelpForm : public QWidget
{
    Q_OBJECT
public:
    explicit THelpForm(QWidget *parent = nullptr);
    ~THelpForm() override;

    void BitBtn1Click(QObject *Sender);

private:
    std::unique_ptr<Ui::THelpForm> ui;
};

// The one help window of the program, made at start-up.
extern THelpForm *HelpForm;
