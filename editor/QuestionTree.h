#pragma once

#include <QTreeView>

namespace editor {

// The question window's tree, with the habits of the tree control that teachers know: a
// selection stays until its entry is removed (a click below the entries, a Ctrl+click or
// Ctrl+Space on the selected entry leave it as it is, so the answers list and the edit and
// delete buttons keep their question), and the keyboard never passes over a question while
// none is selected: coming to the tree by Tab selects the current entry, and Up or Down
// selects it before moving on from it.
class QuestionTree : public QTreeView
{
    Q_OBJECT
public:
    using QTreeView::QTreeView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Selects the current entry when nothing is selected; false when there was nothing to do.
    bool selectCurrentWhenNoneIs();
};

} // namespace editor
