#include "HelpUnit.h"

#include "platform/gui/Bind.h"
// The form's setupUi() names its parameter after the window, as the program-wide reference is named.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_HelpUnit.h"
#pragma GCC diagnostic pop

#include <QPushButton>

THelpForm *HelpForm = nullptr;

THelpForm::THelpForm(QWidget *parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::THelpForm>())
{
    ui->setupUi(this);
    // The help window may stay open when the main window closes; it must not keep the
    // program alive.
    setAttribute(Qt::WA_QuitOnClose, false);
    platform::bindHandler(ui->BitBtn1, &QPushButton::clicked, this, &THelpForm::BitBtn1Click);
}

THelpForm::~THelpForm() = default;

void THelpForm::BitBtn1Click(QObject *)
{
    close();
}
