#pragma once

#include <QWidget>

#include <memory>

namespace editor {

namespace Ui {
class THelpForm;
}

// The editor's help window: a fixed text, shown modelessly beside the other windows by the
// Help command. Closing it only hides it.
class THelpForm : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(THelpForm)
public:
    explicit THelpForm(QWidget *parent = nullptr);
    ~THelpForm() override;

    // OK: closes (hides) the window.
    void BitBtn1Click(QObject *Sender);

private:
    std::unique_ptr<Ui::THelpForm> ui;
};

} // namespace editor
