#pragma once

// A look at a question window's tree, for the tests that drive real question windows.

#include "DocumentSupport.h"
#include "ResultViewUnit.h"
#include "support/Controls.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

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

inline bool treeLinkHolds(const TQuestionResultForm *window)
{
    const QTreeWidget *tree = treeOf(window);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->childCount() != 0)
            return false;
    return treeLinkHolds(window->document().questions(), entryTexts(window));
}
