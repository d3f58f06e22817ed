#include "QuestionListModel.h"

#include "TestDocument.h"

#include "common/Cp1251.h"

#include <QVarLengthArray>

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

QModelIndexList QuestionListModel::match(
    const QModelIndex &start, int role, const QVariant &value, int hits, Qt::MatchFlags flags) const
{
    const bool startsWith = (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith;
    if (role != Qt::DisplayRole || !startsWith || !checkIndex(start, CheckIndexOption::ParentIsInvalid) ||
        !start.isValid() || value.userType() != QMetaType::QString)
        return QAbstractListModel::match(start, role, value, hits, flags);
    const QString prefix = value.toString();
    const Qt::CaseSensitivity cs = flags.testFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QList<quiz::QuestionRecord> &questions = m_document.questions();
    const int rows = int(questions.size());
    // From start to the end, then from the top when the search wraps, as Qt's own match goes.
    const int last = flags.testFlag(Qt::MatchWrap) ? start.row() + rows : rows;
    QModelIndexList found;
    QVarLengthArray<char16_t, quiz::ShortString::FieldSize> head;
    for (int at = start.row(); at < last && (hits == -1 || found.size() < hits); ++at) {
        const int row = at % rows;
        // One character a byte: the text's first characters are its first bytes.
        const auto &field = questions.at(row).QuestionText.field();
        if (field[0] < prefix.size())
            continue;
        head.resize(prefix.size());
        for (qsizetype i = 0; i < prefix.size(); ++i)
            head[i] = quiz::cp1251::decodeByte(field[std::size_t(i) + 1]);
        if (QStringView(head.data(), head.size()).startsWith(prefix, cs))
            found.append(index(row));
    }
    return found;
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
