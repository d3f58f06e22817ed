/*
 * Turns runs and asked questions of the journal into spreadsheet rows, as CSV text or as an XLSX
 * workbook. Both writers put their cells in the order of runColumns() and answerColumns(), so
 * those lists, the add() bodies and the XLSX column widths must change together. CSV rows gather
 * in a buffer that goes to the device in large chunks, and a failed write is remembered for later
 * calls. XLSX rows pass through Cells, which takes its sheet and row from a SheetSeries, into a
 * workbook in a temporary folder. Both need finish() as the last call: it sends the CSV remainder,
 * or closes the workbook and copies it to the device. In a build without libxlsxwriter the XLSX
 * constructor throws.
 */
#include "journal/Export.h"

#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#ifdef QUIZ_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

using namespace Qt::StringLiterals;

namespace journal {
namespace {

// A spreadsheet takes a text that begins so for a formula, and runs it.
bool looksLikeFormula(const QString &text)
{
    // front() may not be called on an empty string.
    if (text.isEmpty())
        return false;
    const char16_t c = text.front().unicode();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Tab, line feed and carriage return pass, as XML 1.0 allows these three control characters.
bool hasControl(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return true;
    }
    return false;
}

// A text as a cell shows it: a NUL (which no spreadsheet keeps) and the other control characters
// that XML cannot hold as the replacement character; in CSV, where a spreadsheet guesses each
// field's kind, a formula's look-alike marked as text (an XLSX cell says it is a text).
QString cellText(const QString &text, bool markFormula)
{
    const bool mark = markFormula && looksLikeFormula(text);
    // Most texts need no change and return here, sharing their data instead of copying it.
    if (!mark && !hasControl(text))
        return text;
    // The apostrophe goes in front of the text: "=1+2" becomes "'=1+2".
    QString out = mark ? QLatin1Char('\'') + text : text;
    for (QChar &c : out) {
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            c = QChar::ReplacementCharacter;
    }
    return out;
}

// Two digits of n (0..99) after out.
void twoDigits(QByteArray &out, int n)
{
    // Keeps the leading zero: 7 gives "07", 45 gives "45". A larger n would yield a character that
    // is no digit.
    out.append(char('0' + n / 10)).append(char('0' + n % 10));
}

// "dd.MM.yyyy HH:mm", as Excel and LibreOffice read a date and time in a Russian setting.
void appendDate(QByteArray &out, const QDateTime &when)
{
    // An invalid time leaves the field empty; CsvWriter::date() has already written the separator,
    // so the later columns keep their places.
    if (!when.isValid())
        return;
    const QDate d = when.date();
    const QTime t = when.time();
    twoDigits(out, d.day());
    out.append('.');
    twoDigits(out, d.month());
    out.append('.');
    out.append(QByteArray::number(d.year()));
    out.append(' ');
    twoDigits(out, t.hour());
    out.append(':');
    twoDigits(out, t.minute());
}

// UTF-8 of text after out, without a string of its own for it (a million rows have ten
// fields each). A lone surrogate becomes the replacement character, as QString::toUtf8 does.
void appendUtf8(QByteArray &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        // A valid pair takes two UTF-16 units, so ++i steps over the low half here. D83D DE00
        // joins to U+1F600 and leaves as the four bytes F0 9F 98 80.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        else if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter;
        // Two bytes hold up to 11 bits, three up to 16, four the rest. Я is U+042F: 0xC0 | 0x10
        // gives D0 and 0x80 | 0x2F gives AF.
        if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6))).append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.append(char(0xE0 | (c >> 12))).append(char(0x80 | ((c >> 6) & 0x3F))).append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)))
                .append(char(0x80 | ((c >> 12) & 0x3F)))
                .append(char(0x80 | ((c >> 6) & 0x3F)))
                .append(char(0x80 | (c & 0x3F)));
        }
    }
}

} // namespace

const QStringList &runColumns()
{
    // Built at the first call and shared from then on, so the returned reference stays valid for
    // callers that keep it.
    static const QStringList columns{u"Дата и время"_s, u"Класс"_s, u"Ученик"_s, u"Тест"_s, u"Задано вопросов"_s,
        u"Ошибок"_s, u"Состояние"_s, u"Компьютер"_s, u"Номер прохождения"_s};
    return columns;
}

const QStringList &answerColumns()
{
    static const QStringList columns{u"Дата и время"_s, u"Класс"_s, u"Ученик"_s, u"Тест"_s, u"Номер прохождения"_s,
        u"По порядку"_s, u"Вопрос в тесте"_s, u"Текст вопроса"_s, u"Отмечено"_s, u"Верные ответы"_s, u"Верно"_s};
    return columns;
}

QString stateText(RunState state)
{
    return state == RunState::Finished ? u"закончен"_s : u"прерван"_s;
}

QString tickedNumbers(const QList<bool> &ticks)
{
    QString out;
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        // The separator depends on what is already written, not on i: {false, true, true} gives
        // "2, 3".
        if (ticks[i])
            out += (out.isEmpty() ? QString() : u", "_s) + QString::number(i + 1);
    }
    return out;
}

QString rightNumbers(const QList<int> &flags)
{
    QString out;
    for (qsizetype i = 0; i < flags.size(); ++i) {
        // Only a flag of exactly 1 counts as right; another value is passed over but still takes
        // up a number.
        if (flags[i] == 1)
            out += (out.isEmpty() ? QString() : u", "_s) + QString::number(i + 1);
    }
    return out;
}

namespace {
// The buffer size at which endLine() sends rows to the device, so that a device write serves many
// rows.
constexpr qsizetype CsvChunk = 256 * 1024;
}

CsvWriter::CsvWriter(QIODevice &device, Rows rows) : m_device(device)
{
    // A row is added whole before the size is checked, so the buffer can pass CsvChunk; the extra
    // room spares a reallocation for ordinary rows.
    m_buffer.reserve(CsvChunk + 4096);
    m_buffer.append("\xEF\xBB\xBF");
    // The kind of rows is used for the header only and is not kept: the caller must then use the
    // add() overload that matches it.
    for (const QString &c : rows == Rows::Runs ? runColumns() : answerColumns())
        field(c);
    // The result can be ignored: the header is far below CsvChunk, so nothing is written to the
    // device yet.
    endLine();
}

void CsvWriter::field(const QString &text)
{
    if (!m_first)
        m_buffer.append(';');
    m_first = false;
    bool quoted = false;
    for (QChar c : text)
        quoted = quoted || c == u';' || c == u'"' || c == u'\n' || c == u'\r';
    if (!quoted) {
        appendUtf8(m_buffer, text);
        return;
    }
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    QString doubled = text;
    doubled.replace(u"\""_s, u"\"\""_s);
    m_buffer.append('"');
    appendUtf8(m_buffer, doubled);
    m_buffer.append('"');
}

void CsvWriter::text(const QString &text)
{
    // The apostrophe is put on before the quoting, so it ends up inside the quotes: =A;B is
    // written as "'=A;B".
    field(cellText(text, true));
}

bool CsvWriter::endLine()
{
    m_buffer.append("\r\n");
    m_first = true;
    // Below the chunk size this returns the state of earlier writes, so a failure once met is
    // reported by each later add().
    return m_buffer.size() < CsvChunk ? m_ok : flush();
}

bool CsvWriter::flush()
{
    // A short write counts as a failure too. Once m_ok is false nothing more is written, so no
    // later rows follow a gap in the output.
    if (m_ok && !m_buffer.isEmpty())
        m_ok = m_device.write(m_buffer) == m_buffer.size();
    // Cleared even after a failure, so the buffer does not grow if the caller goes on adding rows.
    m_buffer.clear();
    return m_ok;
}

void CsvWriter::date(const QDateTime &when)
{
    // Dates and numbers skip field(): their digits, dots, colons, spaces and minus signs never
    // need quoting.
    if (!m_first)
        m_buffer.append(';');
    m_first = false;
    appendDate(m_buffer, when);
}

void CsvWriter::number(int n)
{
    if (!m_first)
        m_buffer.append(';');
    m_first = false;
    m_buffer.append(QByteArray::number(n));
}

bool CsvWriter::add(const RunRow &r)
{
    date(r.started);
    text(r.className);
    text(r.pupil);
    text(r.testTitle);
    number(r.askedCount);
    number(r.errorCount);
    field(stateText(r.state));
    text(r.computer);
    field(r.runId);
    return endLine();
}

bool CsvWriter::add(const AskedRow &row)
{
    const RunRow &r = row.run;
    date(r.started);
    text(r.className);
    text(r.pupil);
    text(r.testTitle);
    field(r.runId);
    number(row.answer.position);
    // questionIndex counts from 0 and is shown from 1, in line with tickedNumbers() and
    // rightNumbers(); position is written as it is.
    number(row.answer.questionIndex + 1);
    text(row.answer.questionText);
    field(tickedNumbers(row.answer.ticks));
    field(rightNumbers(row.rightFlags));
    field(row.answer.right ? u"да"_s : u"нет"_s);
    return endLine();
}

bool CsvWriter::finish()
{
    // Sends the rows below the last full chunk. The device is left open for the caller to close.
    return flush();
}

#ifdef QUIZ_HAVE_XLSXWRITER

namespace {

// Excel holds at most this many characters in a cell.
constexpr qsizetype MaxCellText = 32767;

// Turns a library error code into an exception, which Book::guarded() catches and rethrows with
// the file's name. Calls that reach this must therefore run inside guarded().
void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(error));
}

// The rows of one kind in as many sheets as they need, each with its header.
class SheetSeries
{
public:
    // The clamp keeps at least 2 rows a sheet, the header and one row of data; with 1, a new sheet
    // would hold no data row within its limit.
    SheetSeries(lxw_workbook *book, const QString &name, const QStringList &columns, const QList<double> &widths,
        lxw_format *bold, int sheetRows)
        : m_book(book)
        , m_name(name)
        , m_columns(columns)
        , m_widths(widths)
        , m_bold(bold)
        , m_sheetRows(lxw_row_t(std::clamp(sheetRows, 2, MaxSheetRows)))
    {
    }

    // The sheet and the row of the next line; a full sheet is closed with its filter and the
    // next is begun.
    lxw_worksheet *nextRow(lxw_row_t &row)
    {
        // m_row is the next free row, counted from 0. With sheetRows 3 a sheet takes the header in
        // row 0 and data in rows 1 and 2; the next call finds m_row at 3 and begins "(2)".
        if (!m_sheet || m_row == m_sheetRows) {
            finishSheet();
            ++m_count;
            const QString name = m_count == 1 ? m_name : u"%1 (%2)"_s.arg(m_name).arg(m_count);
            m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
            if (!m_sheet)
                throw std::runtime_error("cannot add a worksheet");
            for (qsizetype c = 0; c < m_columns.size(); ++c) {
                const auto col = lxw_col_t(c);
                check(worksheet_set_column(m_sheet, col, col, m_widths.value(c, 12), nullptr));
                check(worksheet_write_string(m_sheet, 0, col, m_columns[c].toUtf8().constData(), m_bold));
            }
            worksheet_freeze_panes(m_sheet, 1, 0);
            m_row = 1;
        }
        row = m_row++;
        return m_sheet;
    }

    // A header at least, when there were no rows; the last sheet's filter. Once.
    void finish()
    {
        // Repeated calls are expected: XlsxWriter::add() calls this for every answer and
        // XlsxWriter::finish() once more.
        if (std::exchange(m_finished, true))
            return;
        if (!m_sheet) {
            lxw_row_t unused;
            nextRow(unused);
            // nextRow() is used here for its sheet and header only, so the data row it handed out
            // is taken back and the filter covers row 0 alone.
            --m_row;
        }
        finishSheet();
    }

private:
    void finishSheet()
    {
        // The filter needs the last row used, hence m_row - 1. On the very first nextRow() there
        // is no sheet yet and nothing to close.
        if (m_sheet)
            check(worksheet_autofilter(m_sheet, 0, 0, m_row - 1, lxw_col_t(m_columns.size() - 1)));
    }

    lxw_workbook *m_book;
    QString m_name;
    QStringList m_columns;
    QList<double> m_widths;
    lxw_format *m_bold;
    lxw_row_t m_sheetRows;
    lxw_worksheet *m_sheet = nullptr;
    lxw_row_t m_row = 0;
    int m_count = 0;
    bool m_finished = false;
};

// The cells of one row, left to right.
class Cells
{
public:
    // Making a Cells claims the next row, so make one per record. In constant-memory mode rows
    // must be written in increasing order, and an earlier row cannot be returned to.
    Cells(SheetSeries &sheets, lxw_format *date) : m_date(date) { m_sheet = sheets.nextRow(m_row); }

    void text(const QString &value) { put(cellText(value, false)); }
    void put(const QString &value)
    {
        // An empty value writes no cell but still moves to the next column. Longer texts are cut,
        // as the library refuses a string over Excel's limit and the export would stop.
        if (!value.isEmpty())
            check(worksheet_write_string(m_sheet, m_row, m_col, value.left(MaxCellText).toUtf8().constData(), nullptr));
        ++m_col;
    }
    void number(int value) { check(worksheet_write_number(m_sheet, m_row, m_col++, value, nullptr)); }
    void date(const QDateTime &when)
    {
        if (when.isValid()) {
            const QDate d = when.date();
            const QTime t = when.time();
            // The clock time at the value's own offset, as a spreadsheet date has no time zone.
            lxw_datetime value{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
            check(worksheet_write_datetime(m_sheet, m_row, m_col, &value, m_date));
        }
        ++m_col;
    }

private:
    lxw_worksheet *m_sheet = nullptr;
    lxw_row_t m_row = 0;
    lxw_col_t m_col = 0;
    lxw_format *m_date;
};

} // namespace

// The library writes to a named file: the workbook is made in a folder of its own (with the
// rows' files of the constant-memory mode) and copied to the device when whole.
struct XlsxWriter::Book
{
    QString shownPath;
    QTemporaryDir folder;
    QString path;
    lxw_workbook *book = nullptr;
    lxw_format *date = nullptr;
    std::optional<SheetSeries> runs;
    std::optional<SheetSeries> answers;

    // Closes a workbook that never reached finish(). This body runs before the members are
    // destroyed, so the temporary folder still exists while the library writes its file.
    ~Book()
    {
        if (book)
            workbook_close(book);
    }

    // The library's reasons are its own English ones.
    platform::FileWriteError failure(const QString &reason) const
    {
        return {shownPath, u"книга XLSX не собрана во временной папке «%1»: %2"_s.arg(
                               QDir::toNativeSeparators(folder.path()), reason)};
    }

    // Runs library calls so that a failure in them leaves as a FileWriteError naming shownPath.
    template <typename F>
    void guarded(F &&f)
    {
        try {
            f();
        } catch (const std::runtime_error &e) {
            throw failure(QString::fromUtf8(e.what()));
        }
    }
};

XlsxWriter::XlsxWriter(const QString &shownPath, bool answers, int sheetRows) : m_book(std::make_unique<Book>())
{
    Book &b = *m_book;
    b.shownPath = shownPath;
    if (!b.folder.isValid())
        throw platform::FileCreateError(shownPath, b.folder.errorString());
    b.path = b.folder.filePath(u"book.xlsx"_s);
    // options.tmpdir points into this array, so it must live until workbook_new_opt() has
    // returned.
    const QByteArray tmpdir = QFile::encodeName(QDir::toNativeSeparators(b.folder.path()));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    // Sheets of millions of answers may pass the 4 GB of a plain zip.
    options.use_zip64 = LXW_TRUE;
    b.book = workbook_new_opt(QFile::encodeName(QDir::toNativeSeparators(b.path)).constData(), &options);
    if (!b.book)
        throw b.failure(u"libxlsxwriter не начал книгу"_s);
    lxw_format *bold = workbook_add_format(b.book);
    format_set_bold(bold);
    b.date = workbook_add_format(b.book);
    format_set_num_format(b.date, "dd.mm.yyyy hh:mm");
    format_set_align(b.date, LXW_ALIGN_LEFT);
    // One width for each column, in the order of runColumns(); a column without one would get 12.
    b.runs.emplace(
        b.book, u"Прохождения"_s, runColumns(), QList<double>{17, 8, 28, 30, 10, 8, 11, 16, 38}, bold, sheetRows);
    if (answers)
        b.answers.emplace(b.book, u"Ответы"_s, answerColumns(), QList<double>{17, 8, 28, 30, 38, 8, 8, 50, 12, 12, 7},
            bold, sheetRows);
}

// Defined here because unique_ptr needs the complete Book to delete it, and the header only
// declares it.
XlsxWriter::~XlsxWriter() = default;

void XlsxWriter::add(const RunRow &r)
{
    m_book->guarded([&] {
        Cells cells(*m_book->runs, m_book->date);
        cells.date(r.started);
        cells.text(r.className);
        cells.text(r.pupil);
        cells.text(r.testTitle);
        cells.number(r.askedCount);
        cells.number(r.errorCount);
        cells.put(stateText(r.state));
        cells.text(r.computer);
        cells.put(r.runId);
    });
}

void XlsxWriter::add(const AskedRow &row)
{
    // A writer made without answers has no sheet for them and ignores these rows.
    if (!m_book->answers)
        return;
    m_book->guarded([&] {
        // The runs' sheets come first: they are begun before the first answer's.
        m_book->runs->finish();
        const RunRow &r = row.run;
        Cells cells(*m_book->answers, m_book->date);
        cells.date(r.started);
        cells.text(r.className);
        cells.text(r.pupil);
        cells.text(r.testTitle);
        cells.put(r.runId);
        cells.number(row.answer.position);
        cells.number(row.answer.questionIndex + 1);
        cells.text(row.answer.questionText);
        cells.put(tickedNumbers(row.answer.ticks));
        cells.put(rightNumbers(row.rightFlags));
        cells.put(row.answer.right ? u"да"_s : u"нет"_s);
    });
}

bool XlsxWriter::finish(QIODevice &device)
{
    Book &b = *m_book;
    b.guarded([&] {
        b.runs->finish();
        if (b.answers)
            b.answers->finish();
    });
    // The pointer is cleared before the close, so ~Book() does not close the workbook again, even
    // when the error below throws. No rows can be added from here on.
    const lxw_error error = workbook_close(std::exchange(b.book, nullptr));
    if (error != LXW_NO_ERROR)
        throw b.failure(QString::fromUtf8(lxw_strerror(error)));
    QFile file(b.path);
    if (!file.open(QIODevice::ReadOnly))
        throw b.failure(file.errorString());
    QByteArray chunk;
    // An empty read means either the end of the file or an error; file.error() after the loop
    // tells them apart.
    while (!(chunk = file.read(1 << 20)).isEmpty()) {
        // A failure of the caller's device is returned as false, while failures of the workbook
        // itself throw.
        if (device.write(chunk) != chunk.size())
            return false;
    }
    if (file.error() != QFileDevice::NoError)
        throw b.failure(file.errorString());
    return true;
}

bool XlsxWriter::available()
{
    return true;
}

#else

struct XlsxWriter::Book
{};

XlsxWriter::XlsxWriter(const QString &shownPath, bool, int)
{
    // Always throws, so no object exists on which the members below could be called; they are
    // there to satisfy the linker. Callers can ask available() first.
    throw platform::FileCreateError(shownPath, u"эта сборка не записывает XLSX"_s);
}

XlsxWriter::~XlsxWriter() = default;
void XlsxWriter::add(const RunRow &)
{
}
void XlsxWriter::add(const AskedRow &)
{
}
bool XlsxWriter::finish(QIODevice &)
{
    return false;
}

bool XlsxWriter::available()
{
    return false;
}

#endif

} // namespace journal
