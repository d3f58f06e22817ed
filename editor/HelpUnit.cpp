#include "HelpUnit.h"

#include "ui_HelpUnit.h"

#include "platform/gui/Bind.h"
#include "platform/gui/FormDescription.h"

#include <QPushButton>

namespace editor {

THelpForm::THelpForm(QWidget *parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::THelpForm>())
{
    ui->setupUi(this);
    platform::applyFormDescription(this);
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

} // namespace editor
