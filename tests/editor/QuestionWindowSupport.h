#pragma once

// A look at a question window's tree, for the tests that drive real question windows.

#include "DocumentSupport.h"
#include "ResultViewUnit.h"
#include "support/Controls.h"

#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeView>

inline QTreeView *treeOf(const TQuestionResultForm *window)
{
    return findControl<QTreeView>(window, QStringLiteral("QuestionTreeView"));
}

// The top-level entry at position (invalid when there is none).
inline QModelIndex entryAt(const TQuestionResultForm *window, int position)
{
    return treeOf(window)->model()->index(position, 0);
}

inline int entryCount(const TQuestionResultForm *window)
{
    return treeOf(window)->model()->rowCount();
}

inline QStringList entryTexts(const TQuestionResultForm *window)
{
    QStringList texts;
    for (int i = 0; i < entryCount(window); ++i)
        texts.append(entryAt(window, i).data().toString());
    return texts;
}

// The position of the one selected entry; -1 when none is selected, -2 when several are.
inline int selectedPosition(const TQuestionResultForm *window)
{
    const QModelIndexList selected = treeOf(window)->selectionModel()->selectedIndexes();
    if (selected.size() > 1)
        return -2;
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

// A click on the entry at position, scrolled into sight first.
inline void clickEntry(const TQuestionResultForm *window, int position)
{
    QTreeView *tree = treeOf(window);
    const QModelIndex entry = entryAt(window, position);
    tree->scrollTo(entry);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(entry).center());
}

inline bool treeLinkHolds(const TQuestionResultForm *window)
{
    const QAbstractItemModel *entries = treeOf(window)->model();
    for (int i = 0; i < entryCount(window); ++i)
        if (entries->hasChildren(entryAt(window, i)))
            return false;
    return treeLinkHolds(window->document().questions(), entryTexts(window));
}
