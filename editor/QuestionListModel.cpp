#include "QuestionListModel.h"

#include "TestDocument.h"

#include <utility>

namespace editor {

QuestionListModel::QuestionListModel(const TestDocument &document, QObject *parent)
    : QAbstractListModel(parent)
    , m_document(document)
{
}

void QuestionListModel::setDecoration(const QVariant &decoration)
{
    m_decoration = decoration;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

int QuestionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_document.questions().size());
}

QVariant QuestionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_document.questions().at(index.row()).QuestionText.text();
    case Qt::DecorationRole:
        return m_decoration;
    default:
        return {};
    }
}

void QuestionListModel::beginAppend(int count)
{
    // A test of no questions adds no rows, and a view must not be told of an empty range.
    m_appending = count > 0;
    if (m_appending)
        beginInsertRows(QModelIndex(), rowCount(), rowCount() + count - 1);
}

void QuestionListModel::endAppend()
{
    if (std::exchange(m_appending, false))
        endInsertRows();
}

void QuestionListModel::changed(int position)
{
    const QModelIndex row = index(position);
    emit dataChanged(row, row, {Qt::DisplayRole});
}

void QuestionListModel::beginRemove(int position)
{
    beginRemoveRows(QModelIndex(), position, position);
}

void QuestionListModel::endRemove()
{
    endRemoveRows();
}

} // namespace editor
