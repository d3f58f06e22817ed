#pragma once

#include "journal/Store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

// The journal's runs written out for a spreadsheet: CSV as a Russian Excel or LibreOffice opens
// it with a double click, and XLSX. The writers take their rows one at a time as the store reads
// them, so that what they hold is a row, whatever the journal's size; quiztool journal export
// and the teacher's window both write through them.
namespace journal {

// An asked question with its run's columns and its test's answers, as the answers' rows and
// the statistics read it.
struct AskedRow
{
    RunRow run;
    AnswerRow answer;
    // The question's answers in the file and their marks (1 right).
    QStringList answers;
    QList<int> rightFlags;
};

// The columns, in their order, as the header rows give them.
const QStringList &runColumns();
const QStringList &answerColumns();

// «закончен» or «прерван».
QString stateText(RunState state);
// The numbers (from 1) of the ticked answers, or of those marked right: "1, 3"; empty for none.
QString tickedNumbers(const QList<bool> &ticks);
QString rightNumbers(const QList<int> &flags);

// CSV: UTF-8 with a byte order mark, fields between ';', lines ending in CR LF, a field quoted
// where it holds ';', '"' or a line break; the date as "dd.MM.yyyy HH:mm". A text that a
// spreadsheet would take for a formula (it begins with = + - @) gets a leading apostrophe, as
// spreadsheets themselves mark a text. The header goes first; each add() and finish() is false
// once a write to the device failed.
class CsvWriter
{
public:
    enum class Rows { Runs, Answers };
    CsvWriter(QIODevice &device, Rows rows);
    bool add(const RunRow &run);
    bool add(const AskedRow &row);
    bool finish();

private:
    void field(const QString &text);
    void text(const QString &text);
    void date(const QDateTime &when);
    void number(int n);
    bool endLine();
    bool flush();

    QIODevice &m_device;
    QByteArray m_buffer;
    bool m_first = true;
    bool m_ok = true;
};

// XLSX through libxlsxwriter, in its constant-memory mode (each row goes to a file of its own
// as it is written): the sheet «Прохождения», and with answers the sheet «Ответы»; a header
// row that stays in view, a filter on it, column widths, dates as dates, texts as texts (never
// formulas, so kept as typed). A sheet holds at most
// sheetRows rows, the header's included (Excel's limit): more go on to a sheet
// «Прохождения (2)» and so on. The workbook is made in a temporary folder and goes to the
// device at finish(), false when that write failed. The library's failures throw
// platform::FileWriteError naming shownPath.
inline constexpr int MaxSheetRows = 1048576;
class XlsxWriter
{
public:
    XlsxWriter(const QString &shownPath, bool answers, int sheetRows = MaxSheetRows);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    void add(const RunRow &run);
    void add(const AskedRow &row);
    bool finish(QIODevice &device);

    // Whether this build writes XLSX (one without libxlsxwriter says so when made).
    static bool available();

private:
    struct Book;
    std::unique_ptr<Book> m_book;
};

} // namespace journal
