#include "QuestionTree.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace editor {

QItemSelectionModel::SelectionFlags QuestionTree::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    // Without an event the change is the tree's own (the next entry taking the place of a
    // removed one, or none when the last goes): Qt's rules stand.
    if (event == nullptr)
        return command;
    // The user's clicks and keys select another entry, never none.
    if (!index.isValid() || command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void QuestionTree::focusInEvent(QFocusEvent *event)
{
    // Qt makes the first entry the current one, unselected, when the focus comes by anything
    // but the mouse.
    QTreeView::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        selectCurrentWhenNoneIs();
}

void QuestionTree::keyPressEvent(QKeyEvent *event)
{
    // With nothing selected, Qt would move on from the current entry as if it were selected.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && selectCurrentWhenNoneIs()) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

bool QuestionTree::selectCurrentWhenNoneIs()
{
    QItemSelectionModel *selection = selectionModel();
    if (selection == nullptr || selection->hasSelection() || !currentIndex().isValid())
        return false;
    selection->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

} // namespace editor
