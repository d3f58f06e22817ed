#pragma once

// Typing into the real file dialogs as a person would: key by key into the name box, then
// Enter. QTest::keyClicks() takes Latin-1 only, and the names typed here are Russian.

#include "support/Controls.h"

#include "platform/gui/Prompts.h"
#include <QAbstractItemView>
#include <QComboBox>

#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>
#include <QtTest>

namespace typed {

// The name box of Qt's own file dialog; null for any other window.
inline QLineEdit *nameBox(QWidget *dialog)
{
    const auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
    return fileDialog ? platform::fileNameBox(*fileDialog) : nullptr;
}

// Types name over whatever the name box offers (Ctrl+A, then the keys), without Enter.
inline bool typeName(QWidget *dialog, const QString &name)
{
    QLineEdit *box = nameBox(dialog);
    if (box == nullptr)
        return false;
    // Typing goes where the focus is, as for a person: the dialog's list, still reading the
    // folder, then leaves the name box alone.
    dialog->activateWindow();
    const bool focused = QTest::qWaitFor([box] {
        if (!box->hasFocus())
            box->setFocus(Qt::OtherFocusReason);
        return box->hasFocus();
    });
    if (!focused) {
        qWarning("the name box did not get the focus");
        return false;
    }
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (name.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    ::typeText(box, name);
    if (box->text() != name)
        qWarning("the name box holds \"%s\", not \"%s\"", qPrintable(box->text()), qPrintable(name));
    return box->text() == name;
}

// Types name and presses Enter in the name box.
inline bool typeNameAndEnter(QWidget *dialog, const QString &name)
{
    if (!typeName(dialog, name))
        return false;
    QTest::keyClick(nameBox(dialog), Qt::Key_Return);
    return true;
}

// The entry of the file type box as the dialog shows it.
inline QString shownFilter(QWidget *dialog)
{
    auto *box = findControl<QComboBox>(dialog, QStringLiteral("fileTypeCombo"));
    return box ? box->currentText() : QString();
}

// The names the dialog's list shows in its folder, once it has read the folder.
inline QStringList listedNames(QWidget *dialog)
{
    auto *list = findControl<QAbstractItemView>(dialog, QStringLiteral("listView"));
    QStringList names;
    if (list == nullptr || list->model() == nullptr)
        return names;
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row)
        names << list->model()->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

} // namespace typed
