#pragma once

#include "RunQuery.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace journal {
class Store;
}

namespace viewer {

// The journal's runs as the table shows them, read from the database a page at a time as the
// view asks for rows: the count of the filter's runs, and a few pages of rows near what is
// shown, never a copy of the journal. Sorting and filtering are the database's.
class RunTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Started, Class, Pupil, Test, Asked, Errors, Mark, State, Computer, ColumnCount };
    // The rows read at once, and how many such pages are kept.
    static constexpr int PageRows = 200;
    static constexpr int KeptPages = 8;

    explicit RunTableModel(QObject *parent = nullptr);
    ~RunTableModel() override;

    // The journal read (none: an empty table); the store outlives the model's use of it.
    void setStore(journal::Store *store);
    journal::Store *store() const { return m_store; }
    void setFilter(const RunListFilter &filter);
    const RunListFilter &filter() const { return m_filter; }
    // Reads the count afresh and forgets the pages kept: the journal changed. Rows added keep
    // the view where it is. Throws JournalError when the journal does not answer.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // The run id of a row, empty when it cannot be read.
    QString runId(int row) const;
    // The test title of a row.
    QString testTitle(int row) const;
    // Every shown column of a row as text, for the exports and tests.
    QStringList rowTexts(int row) const;

    // The parts of the statement of what the table shows, for readings of the same rows in the
    // same order (the exports): the FROM with its WHERE (values: filterValues()), the ORDER BY.
    QString fromSql() const;
    QString orderSql() const;
    QVariantList filterValues() const { return runWhere(m_filter).values; }
    QString markSql() const;

    // How many pages were read from the database since the model was made (the benchmarks').
    qint64 pagesRead() const { return m_pagesRead; }

signals:
    // Reading rows failed (the server went away): the message once, until a refresh succeeds.
    void readFailed(const QString &message) const;

private:
    struct Row
    {
        QString runId;
        QDateTime started;
        QString className;
        QString pupil;
        QString testTitle;
        int asked = 0;
        int errors = 0;
        int mark = 0; // 0: none
        bool finished = true;
        QString computer;
    };
    const Row *rowAt(int row) const;
    void readPage(int page) const;
    QString selectSql() const;
    qint64 countRows() const;
    void reset(qint64 count);

    journal::Store *m_store = nullptr;
    RunListFilter m_filter;
    int m_sortColumn = Started;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    int m_count = 0;
    mutable QHash<int, QList<Row>> m_pages;
    mutable QList<int> m_pageOrder; // the least recently used first
    mutable qint64 m_pagesRead = 0;
    mutable bool m_failed = false;
    // Whether the journal keeps thresholds (version 2 on), read as the store is set or refreshed.
    bool m_thresholds = false;
};

// «5», «4», «3», «2», or empty for none.
QString markText(int mark);

} // namespace viewer
