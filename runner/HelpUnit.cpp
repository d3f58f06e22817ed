#include "HelpUnit.h"

#include "ui_HelpUnit.h"

#include "platform/gui/Bind.h"
#include "platform/gui/FormDescription.h"

#include <algorithm>

THelpForm *HelpForm = nullptr;

THelpForm::THelpForm(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::THelpForm>())
{
    ui->setupUi(this);
    platform::applyFontPixelSizes(this);
    // An open help window does not keep the program alive once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    platform::bindHandler(ui->BitBtn1, &QPushButton::clicked, this, &THelpForm::BitBtn1Click);
}

THelpForm::~THelpForm() = default;

void THelpForm::showOver(const QWidget *mainWindow)
{
    if (!m_placed && mainWindow) {
        const QRect over = mainWindow->frameGeometry();
        // Before its first showing the window has no frame yet: assume the main window's.
        const QSize frame = mainWindow->frameGeometry().size() - mainWindow->geometry().size();
        const QSize outer = size() + frame;
        move(std::max(0, over.x() + (over.width() - outer.width()) / 2),
            std::max(0, over.y() + (over.height() - outer.height()) / 2));
    }
    m_placed = true;
    show();
    raise();
    activateWindow();
}

void THelpForm::BitBtn1Click(QObject *)
{
    close();
}
