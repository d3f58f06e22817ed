#pragma once

#include <QAbstractListModel>
#include <QVariant>

namespace editor {

class TestDocument;

// The rows of the question window's tree over a document's records, read in place: row i is
// record i, its question text decoded from Windows-1251 only when a view asks for it, so that
// a test of any size is held once, in its document. The document's view passes on the
// document's notifications around each change of its questions (TestDocumentView).
class QuestionListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit QuestionListModel(const TestDocument &document, QObject *parent = nullptr);

    // What every row shows before its text (the question picture); none until it is set.
    void setDecoration(const QVariant &decoration);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The tree's keyboard search looks for an entry that begins with what was typed, through
    // every entry when none does: it compares that many characters of each record in place.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
        Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    // Before and after count records are appended to the document's questions.
    void beginAppend(int count);
    void endAppend();
    // After the record at position was overwritten.
    void changed(int position);
    // Before and after the record at position is removed.
    void beginRemove(int position);
    void endRemove();

private:
    const TestDocument &m_document;
    QVariant m_decoration;
    bool m_appending = false;
};

} // namespace editor
