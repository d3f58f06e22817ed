#include "HelpUnit.h"

#include "ui_HelpUnit.h"

#include "platform/gui/Bind.h"
#include "platform/gui/FormDescription.h"
#include "platform/gui/WindowPlace.h"

namespace runner {

THelpForm::THelpForm(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::THelpForm>())
{
    ui->setupUi(this);
    platform::applyFormDescription(this);
    // An open help window does not keep the program alive once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    platform::bindHandler(ui->BitBtn1, &QPushButton::clicked, this, &THelpForm::BitBtn1Click);
}

THelpForm::~THelpForm() = default;

void THelpForm::showOver(const QWidget *mainWindow)
{
    if (!m_placed && mainWindow)
        platform::centreOver(this, mainWindow, platform::Centring::NotBeforeOrigin);
    m_placed = true;
    show();
    raise();
    activateWindow();
}

void THelpForm::BitBtn1Click(QObject *)
{
    close();
}

} // namespace runner
