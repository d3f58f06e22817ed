#pragma once

// A look at a question window's tree, for the tests that drive real question windows.

#include "DocumentSupport.h"
#include "ResultViewUnit.h"
#include "support/Controls.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QtTest>

inline QTreeWidget *treeOf(const TQuestionResultForm *window)
{
    return findControl<QTreeWidget>(window, QStringLiteral("QuestionTreeView"));
}

inline QStringList entryTexts(const TQuestionResultForm *window)
{
    QStringList texts;
    const QTreeWidget *tree = treeOf(window);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    return texts;
}

// The position of the one selected entry; -1 when none is selected, -2 when several are.
inline int selectedEntry(const TQuestionResultForm *window)
{
    const QTreeWidget *tree = treeOf(window);
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    if (selected.size() > 1)
        return -2;
    return selected.isEmpty() ? -1 : tree->indexOfTopLevelItem(selected.constFirst());
}

// Clicks the entry at position with the mouse, scrolled into view first, as the author would.
inline void clickTreeEntry(const TQuestionResultForm *window, int position)
{
    QTreeWidget *tree = treeOf(window);
    QTreeWidgetItem *entry = tree->topLevelItem(position);
    tree->scrollToItem(entry);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
}

inline bool treeLinkHolds(const TQuestionResultForm *window)
{
    const QTreeWidget *tree = treeOf(window);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->childCount() != 0)
            return false;
    return treeLinkHolds(window->document().questions(), entryTexts(window));
}
