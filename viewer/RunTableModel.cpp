/*
 * Feeds the table view from the database, keeping only a row count and a small cache of pages. The
 * view's data() calls go through rowAt(), which has readPage() load a page that is not cached.
 * Changing the store, filter or order, or refreshing, drops the cached pages, because a page
 * number then stands for other rows. A failed count throws to the caller, while a failed page read
 * emits readFailed and sets m_failed, which blocks further page reads until setStore() or
 * refresh() clears it.
 */
#include "RunTableModel.h"

#include "journal/Errors.h"
#include "journal/Export.h"
#include "journal/Marks.h"
#include "journal/Store.h"

#include <QSqlError>
#include <QSqlQuery>

namespace viewer {

namespace {

// The columns' texts as the exports' header names them.
const char *const ColumnTitles[RunTableModel::ColumnCount] = {
    "Дата и время", "Класс", "Ученик", "Тест", "Задано", "Ошибок", "Оценка", "Состояние", "Компьютер"};

// What each column sorts by; the run id last, so that pages never overlap.
QString orderColumn(int column, const QString &mark)
{
    switch (column) {
    case RunTableModel::Class:
        return QStringLiteral("r.class_name");
    case RunTableModel::Pupil:
        return QStringLiteral("r.pupil");
    case RunTableModel::Test:
        return QStringLiteral("r.test_title");
    case RunTableModel::Asked:
        return QStringLiteral("r.asked_count");
    case RunTableModel::Errors:
        return QStringLiteral("r.error_count");
    case RunTableModel::Mark:
        // None below every mark, as both databases order it.
        return QStringLiteral("COALESCE(%1, 0)").arg(mark);
    case RunTableModel::State:
        return QStringLiteral("r.state");
    case RunTableModel::Computer:
        return QStringLiteral("r.computer");
    // Started comes here, as does any column not listed above.
    default:
        return QStringLiteral("r.started_at");
    }
}

// Executes the statement as well as preparing it, with the values bound to the ? marks in order.
// The result stands before its first row.
QSqlQuery prepared(journal::Store &store, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(store.database());
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    for (qsizetype i = 0; ok && i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!ok || !query.exec())
        throw journal::JournalError(QStringLiteral("Журнал «%1» не ответил: %2.")
                                        .arg(store.address().text, query.lastError().text().trimmed()));
    return query;
}

} // namespace

QString markText(int mark)
{
    return mark > 0 ? QString::number(mark) : QString();
}

RunTableModel::RunTableModel(QObject *parent) : QAbstractTableModel(parent)
{
}

RunTableModel::~RunTableModel() = default;

void RunTableModel::setStore(journal::Store *store)
{
    m_store = store;
    m_failed = false;
    // Decides whether the statements join mark_thresholds, so it is set before reset() lets the
    // view ask for rows.
    m_thresholds = m_store && m_store->schemaVersion() >= 2;
    reset(m_store ? countRows() : 0);
}

void RunTableModel::setFilter(const RunListFilter &filter)
{
    // Stored before the count, since countRows() builds its conditions from m_filter. Without a
    // store the filter is just kept for later.
    m_filter = filter;
    reset(m_store ? countRows() : 0);
}

void RunTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    // The number of rows stays the same, so nothing is read here: the pages are dropped, and the
    // next rows the view asks for come in the new order.
    emit layoutAboutToBeChanged();
    m_pages.clear();
    m_pageOrder.clear();
    emit layoutChanged();
}

void RunTableModel::refresh()
{
    if (!m_store)
        return;
    // Counted before anything is changed, so that an exception here leaves the rows, the cached
    // pages and m_failed as they were.
    const qint64 count = countRows();
    m_failed = false;
    m_thresholds = m_store->schemaVersion() >= 2;
    // The count does not tell which rows have gone, so the view starts over.
    if (count < m_count) {
        reset(count);
        return;
    }
    // Dropped before the signals below, because a view may ask for data while it handles them.
    m_pages.clear();
    m_pageOrder.clear();
    if (count > m_count) {
        // New rows are announced at the end, wherever the sort order places them, and dataChanged
        // then covers the whole table. Going from 100 to 103 runs inserts rows 100 to 102, then
        // marks rows 0 to 102 as changed.
        beginInsertRows({}, m_count, int(count) - 1);
        m_count = int(count);
        endInsertRows();
    }
    if (m_count > 0)
        emit dataChanged(index(0, 0), index(m_count - 1, ColumnCount - 1));
}

void RunTableModel::reset(qint64 count)
{
    beginResetModel();
    m_pages.clear();
    m_pageOrder.clear();
    // Qt counts rows in int, so a larger count is cut to the highest int.
    m_count = int(qMin<qint64>(count, std::numeric_limits<int>::max()));
    endResetModel();
}

qint64 RunTableModel::countRows() const
{
    const RunWhere where = runWhere(m_filter);
    QSqlQuery query = prepared(*m_store, QStringLiteral("SELECT COUNT(*) FROM runs r") + where.sql, where.values);
    return query.next() ? query.value(0).toLongLong() : 0;
}

QString RunTableModel::markSql() const
{
    // The alias m exists only when fromSql() adds the join, so both must test the same flag.
    return journal::markSql(QStringLiteral("r"), m_thresholds ? QStringLiteral("m") : QString());
}

QString RunTableModel::fromSql() const
{
    QString sql = QStringLiteral(" FROM runs r");
    // A LEFT JOIN, so that runs of a test without thresholds of its own stay in the table.
    if (m_thresholds)
        sql += QStringLiteral(" LEFT JOIN mark_thresholds m ON m.test_title = r.test_title");
    return sql + runWhere(m_filter).sql;
}

// The last key is unique to a run, so rows with equal values keep one fixed order and pages cut by
// LIMIT and OFFSET neither repeat nor skip any. By class, ascending, on SQLite it gives: ORDER BY
// r.class_name ASC, r.started_at DESC, r.rowid ASC.
QString RunTableModel::orderSql() const
{
    const QString direction = m_sortOrder == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QString sql = QStringLiteral(" ORDER BY ") + orderColumn(m_sortColumn, markSql()) + direction;
    if (m_sortColumn != Started)
        sql += QStringLiteral(", r.started_at DESC");
    // SQLite's row number follows its indexes' order, so that the order is the index's alone.
    return sql + (m_store && m_store->address().isSqlite() ? QStringLiteral(", r.rowid") + direction
                                                           : QStringLiteral(", r.run_id"));
}

// For SQLite the FROM, with its filter, stands twice: in the subquery that picks the page's row
// ids and in the outer statement that reads them. The filter's placeholders therefore occur twice,
// ahead of those for LIMIT and OFFSET. Inside the subquery r means the inner table, so the same
// fragments serve both levels. The order is repeated outside because IN does not keep the
// subquery's order.
QString RunTableModel::selectSql() const
{
    const QString columns = QStringLiteral("SELECT r.run_id, r.started_at, r.started_offset, r.class_name, r.pupil,"
                                           " r.test_title, r.asked_count, r.error_count, ") +
                            markSql() + QStringLiteral(", r.state, r.computer");
    if (!m_store->address().isSqlite())
        return columns + fromSql() + orderSql() + QStringLiteral(" LIMIT ? OFFSET ?");
    // The rows skipped are counted in the index alone, and only the page's rows are read whole:
    // a jump to the middle of a million rows reads two hundred of them.
    return columns + fromSql() +
           (runWhere(m_filter).sql.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND")) +
           QStringLiteral(" r.rowid IN (SELECT r.rowid") + fromSql() + orderSql() +
           QStringLiteral(" LIMIT ? OFFSET ?)") + orderSql();
}

// Const, since it changes only the mutable cache. A failed statement throws before the cache is
// touched, so the pages already kept survive.
void RunTableModel::readPage(int page) const
{
    const QVariantList filter = runWhere(m_filter).values;
    QVariantList values = filter;
    // Must match selectSql(): with only a class chosen, page 2 on SQLite binds the class, the
    // class again, 200 and 400.
    if (m_store->address().isSqlite())
        values << filter;
    values << PageRows << qint64(page) * PageRows;
    QSqlQuery query = prepared(*m_store, selectSql(), values);
    QList<Row> rows;
    rows.reserve(PageRows);
    while (query.next()) {
        Row row;
        row.runId = query.value(0).toString();
        row.started = journal::timeFromUtcText(query.value(1).toString(), query.value(2).toInt());
        row.className = query.value(3).toString();
        row.pupil = query.value(4).toString();
        row.testTitle = query.value(5).toString();
        row.asked = query.value(6).toInt();
        row.errors = query.value(7).toInt();
        // NULL, a run without a mark, becomes 0, which markText() shows as an empty cell.
        row.mark = query.value(8).isNull() ? 0 : query.value(8).toInt();
        row.finished = query.value(9).toString() == journal::stateName(journal::RunState::Finished);
        row.computer = query.value(10).toString();
        rows.append(std::move(row));
    }
    ++m_pagesRead;
    // With KeptPages already held, the page at the front, the one unused for longest, makes room.
    // Pointers that rowAt() gave into it end here.
    if (m_pageOrder.size() >= KeptPages)
        m_pages.remove(m_pageOrder.takeFirst());
    m_pages.emplace(page, std::move(rows));
    m_pageOrder.append(page);
}

// Gives a pointer into a cached page, or null when the row cannot be had. A later call may drop
// that page, so callers use the pointer at once and do not keep it.
const RunTableModel::Row *RunTableModel::rowAt(int row) const
{
    if (!m_store || row < 0 || row >= m_count)
        return nullptr;
    // Row 450 is on page 2, at place 50.
    const int page = row / PageRows;
    auto found = m_pages.constFind(page);
    if (found == m_pages.constEnd()) {
        // Tested only when the page is not cached, so pages read before a failure are still shown.
        if (m_failed)
            return nullptr;
        try {
            readPage(page);
        } catch (const journal::JournalError &error) {
            // The view asks again on every paint: one message until the journal answers again.
            m_failed = true;
            // m_failed is already set, so a repaint caused by the signal's receiver does not read
            // and report again.
            emit readFailed(error.message());
            return nullptr;
        }
        found = m_pages.constFind(page);
    } else {
        // Moved to the end as the page used last, which keeps it from being dropped next.
        m_pageOrder.removeOne(page);
        m_pageOrder.append(page);
    }
    const QList<Row> &rows = found.value();
    const int at = row % PageRows;
    // The journal may have lost rows since the count, which leaves a page shorter than expected;
    // such a row gives null and its cells stay empty.
    return at < rows.size() ? &rows.at(at) : nullptr;
}

int RunTableModel::rowCount(const QModelIndex &parent) const
{
    // The rows have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_count;
}

int RunTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RunTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Answered from the column alone, before rowAt(), so that asking for the alignment never reads
    // the database.
    if (role == Qt::TextAlignmentRole) {
        const int c = index.column();
        return c == Asked || c == Errors || c == Mark ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const Row *row = rowAt(index.row());
    if (!row)
        return {};
    switch (index.column()) {
    case Started:
        return row->started.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case Class:
        return row->className;
    case Pupil:
        return row->pupil;
    case Test:
        return row->testTitle;
    case Asked:
        return row->asked;
    case Errors:
        return row->errors;
    case Mark:
        return markText(row->mark);
    case State:
        return journal::stateText(row->finished ? journal::RunState::Finished : journal::RunState::Interrupted);
    case Computer:
        return row->computer;
    default:
        return {};
    }
}

QVariant RunTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(ColumnTitles[section]);
}

QString RunTableModel::runId(int row) const
{
    const Row *found = rowAt(row);
    return found ? found->runId : QString();
}

QString RunTableModel::testTitle(int row) const
{
    const Row *found = rowAt(row);
    return found ? found->testTitle : QString();
}

// Goes through data(), so the texts equal those shown. A row that cannot be read gives ColumnCount
// empty strings, not an empty list.
QStringList RunTableModel::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < ColumnCount; ++c)
        texts << data(index(row, c)).toString();
    return texts;
}

} // namespace viewer
