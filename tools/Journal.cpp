/*
 * Carries out the commands of "quiztool journal", which create a journal, export it, delete from
 * it or compute statistics. runJournal() finds the command's row in a table, parses the remaining
 * arguments with that row's options and calls its function with the one address given. Export,
 * deletion and statistics check their options and build a RunFilter before they open the store, so
 * a wrong call is reported without touching the journal. Messages and the exit code go through the
 * Session, and a JournalError thrown on the way is caught in runJournal() and becomes a message.
 */
#include "Journal.h"

#include "Output.h"
#include "Question.h"
#include "SystemErrors.h"
#include "TestText.h"

#include "common/TestFile.h"
#include "journal/Errors.h"
#include "journal/Export.h"
#include "journal/ExportQuery.h"
#include "journal/Stats.h"
#include "journal/Store.h"
#include "platform/core/Errors.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace quiztool {
namespace {

using journal::RunFilter;
using journal::Store;

// Reports and gives the session's status back, so that a caller can leave with a single return.
int failed(Session &s, int level, const QString &text)
{
    s.fail(level, text);
    return s.status;
}

// For a wrong call: the error is followed by a pointer to the help, which failed() leaves out.
int usage(Session &s, const QString &text)
{
    s.fail(Failure, text);
    s.say(u"Справка: quiztool journal --help"_s);
    return s.status;
}

// These constants both set up the parser, through the table below, and serve to ask whether an
// option was given. QCommandLineParser tells options apart by name, so two that share one, such as
// TestOption and StatsTestOption, differ only in their help and must not stand in the same row.
const QCommandLineOption HelpOption({u"h"_s, u"help"_s}, u"Показать эту справку."_s);
const QCommandLineOption RolesOption(u"roles"_s,
    u"На сервере PostgreSQL создать и роли: quiz_runner (только добавляет результаты) и quiz_teacher "
    "(читает и удаляет)."_s);
const QCommandLineOption ClassOption(u"class"_s, u"Только прохождения этого класса."_s, u"КЛАСС"_s);
const QCommandLineOption TestOption(
    u"test"_s, u"Только прохождения этого теста (название или имя файла)."_s, u"ТЕСТ"_s);
const QCommandLineOption StatsTestOption(
    u"test"_s, u"Тест: его название, а если теста с таким названием нет, имя его файла."_s, u"ТЕСТ"_s);
const QCommandLineOption SinceOption(u"since"_s, u"Только начатые в этот день или позже."_s, u"ДАТА"_s);
// The day named is included: filterOf() moves the limit to the start of the next one.
const QCommandLineOption UntilOption(u"until"_s, u"Только начатые в этот день или раньше."_s, u"ДАТА"_s);
const QCommandLineOption CsvOption(u"csv"_s, u"Записать CSV (для Excel и LibreOffice)."_s);
const QCommandLineOption XlsxOption(u"xlsx"_s, u"Записать книгу XLSX."_s);
const QCommandLineOption AnswersOption(u"answers"_s,
    u"По строке на каждый заданный вопрос: в XLSX — вторым листом «Ответы», в CSV — вместо строк "
    "прохождений."_s);
const QCommandLineOption OutputOption(
    {u"o"_s, u"output"_s}, u"Записать в ФАЙЛ («-» — стандартный вывод)."_s, u"ФАЙЛ"_s);
const QCommandLineOption ForceOption(u"force"_s, u"Заменить выходной файл, если он уже есть."_s);
const QCommandLineOption PupilOption(
    u"pupil"_s, u"Прохождения этого ученика (фамилия и имя, как в журнале)."_s, u"УЧЕНИК"_s);
// The same name as ClassOption with another help text, as here the class says what is deleted and
// does not narrow a selection.
const QCommandLineOption DeleteClassOption(u"class"_s, u"Прохождения этого класса."_s, u"КЛАСС"_s);
// The day named is left out, unlike with --until: its own runs are kept.
const QCommandLineOption BeforeOption(u"before"_s, u"Прохождения, начатые раньше этого дня."_s, u"ДАТА"_s);
const QCommandLineOption YesOption(u"yes"_s, u"Не спрашивать подтверждения."_s);

const QString AddressHelp = u"sqlite:ПУТЬ или postgresql://пользователь@сервер:порт/база"_s;
const QString DateHelp = u"Дата — ГГГГ-ММ-ДД или ДД.ММ.ГГГГ, по часам этого компьютера."_s;

// One row of the command table: what the general help, the command's own help, the parser and the
// call need.
struct Subcommand
{
    // Compared exactly, case included, with the word the user typed.
    QString name;
    // Takes the place of the usage line that Qt would compose.
    QString usage;
    QString summary;
    // Holds its own line breaks.
    QString description;
    // Without --help, which setUp() adds to every command.
    QList<QCommandLineOption> options;
    // Called only after the options were parsed and exactly one address was found. It returns the
    // exit code and may let a JournalError through.
    int (*run)(Session &, const QCommandLineParser &, const QString &address);
};

// Declared ahead because the table takes their addresses and they are defined after it.
int runInit(Session &s, const QCommandLineParser &p, const QString &address);
int runExport(Session &s, const QCommandLineParser &p, const QString &address);
int runDelete(Session &s, const QCommandLineParser &p, const QString &address);
int runStats(Session &s, const QCommandLineParser &p, const QString &address);

// Built on the first call and not changed later, so pointers to its rows stay valid until the
// program ends. It copies the option constants above, so the first call must come after they are
// initialised, not from another source file's static initialiser.
const QList<Subcommand> &subcommands()
{
    // A new command needs a row here and its function; the messages in runJournal() and
    // journalCommand() that list the commands by name have to be extended by hand.
    static const QList<Subcommand> list = {
        {u"init"_s, u"quiztool journal init АДРЕС [--roles]"_s, u"создать журнал или обновить его таблицы"_s,
            u"Создаёт таблицы журнала или обновляет таблицы старой версии. Журнал новой версии, чем знает\n"
            "эта программа, не меняется. С --roles на сервере PostgreSQL создаются роли quiz_runner и\n"
            "quiz_teacher с их правами; их дают пользователям командой GRANT."_s,
            {RolesOption}, runInit},
        {u"export"_s,
            u"quiztool journal export АДРЕС [--class КЛАСС] [--test ТЕСТ] [--since ДАТА] [--until ДАТА] "
            "--csv|--xlsx -o ФАЙЛ [--answers]"_s,
            u"выгрузить прохождения в CSV или XLSX"_s,
            u"Выгружает прохождения по строке на каждое, по порядку начала: дата и время, класс, ученик,\n"
            "тест, задано вопросов, ошибок, состояние (закончен / прерван), компьютер, номер прохождения.\n"
            "CSV открывается в Excel и LibreOffice двойным щелчком (UTF-8, «;», CR LF). Файл заменяется\n"
            "целиком или остаётся прежним. "_s +
                DateHelp,
            {ClassOption, TestOption, SinceOption, UntilOption, CsvOption, XlsxOption, AnswersOption, OutputOption,
                ForceOption},
            runExport},
        {u"delete"_s, u"quiztool journal delete АДРЕС --pupil УЧЕНИК | --class КЛАСС | --before ДАТА [--yes]"_s,
            u"удалить прохождения ученика, класса или до даты"_s,
            u"Удаляет прохождения с их ответами: имена учеников — личные данные. Условия можно сочетать.\n"
            "Спрашивает подтверждения, если не указано --yes, и говорит, сколько прохождений удалено. "_s +
                DateHelp,
            {PupilOption, DeleteClassOption, BeforeOption, YesOption}, runDelete},
        {u"stats"_s, u"quiztool journal stats АДРЕС --test ТЕСТ [--class КЛАСС] [--since ДАТА] [--until ДАТА]"_s,
            u"показать, какие вопросы теста даются труднее"_s,
            u"По законченным прохождениям теста: число прохождений, среднее, медиана и разброс ошибок, их\n"
            "распределение; по каждому вопросу — сколько раз задан, доля верных ответов, различение и\n"
            "ответ, который чаще всего отмечают ошибочно. Формулы — в man quiztool. "_s +
                DateHelp,
            {StatsTestOption, ClassOption, SinceOption, UntilOption}, runStats},
    };
    return list;
}

// The first line is the usage and the second is blank; journalCommand() cuts off exactly these
// two, so they must stay as they are.
QString journalHelp()
{
    QString text = u"Использование: quiztool journal КОМАНДА АДРЕС [параметры]\n"
                   "\n"
                   "Журнал результатов: файл SQLite на одном компьютере или база на сервере PostgreSQL.\n"
                   "АДРЕС — "_s +
                   AddressHelp +
                   u"\n(пароль — в файле паролей PostgreSQL, не в адресе).\n"
                   "\n"
                   "Команды:\n"_s;
    // Names are padded to eight characters to align the summaries: "init" gets four blanks. A
    // longer name would not be cut but would push its summary out of line.
    for (const Subcommand &c : subcommands())
        text += u"  %1 %2\n"_s.arg(c.name.leftJustified(8), c.summary);
    text += u"\n"
            "Справка по команде: quiztool journal КОМАНДА --help.\n"
            "Код выхода: 0 — всё в порядке; 1 — ничего не сделано по ответу или по условиям;\n"
            "2 — неверный вызов, журнал не открылся или файл не удалось записать.\n"_s;
    return text;
}

// Shared by the real parsing and the help, so that both know the same options. --help is an
// ordinary option here, which runJournal() looks for itself. The positional argument only feeds
// the help text; the parser does not check that it is there.
void setUp(const Subcommand &c, QCommandLineParser &parser)
{
    parser.setApplicationDescription(c.description);
    parser.addOption(HelpOption);
    parser.addOptions(c.options);
    parser.addPositionalArgument(u"АДРЕС"_s, u"Журнал: "_s + AddressHelp + u"."_s);
}

QString subcommandHelp(const Subcommand &c)
{
    QCommandLineParser parser;
    setUp(c, parser);
    const QString text = parser.helpText();
    // The first line of helpText() is Qt's own usage line. The text is kept from the first line
    // break on, and the row's usage goes before it.
    return u"Использование: "_s + c.usage + text.mid(text.indexOf(QLatin1Char('\n')));
}

// Tries both spellings in turn. A day that does not exist, such as 31.02.2024, fits the second
// pattern but is not valid, and so gives nothing.
std::optional<QDate> dateOf(const QString &text)
{
    for (const QString &format : {u"yyyy-MM-dd"_s, u"dd.MM.yyyy"_s}) {
        const QDate d = QDate::fromString(text, format);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// The start of a day by this computer's clock.
QDateTime startOf(const QDate &day)
{
    // startOfDay() rather than a fixed 00:00, because in some time zones the clock change skips
    // midnight and the day begins later.
    return day.startOfDay();
}

// The filter of the options given; false after a wrong date was said.
bool filterOf(Session &s, const QCommandLineParser &p, RunFilter &f, bool deleting)
{
    // Ties an option to the filter field it fills, so that one loop parses all dates and reports
    // their errors alike.
    struct DateOption
    {
        // A reference to one of the constants above, which outlive the list.
        const QCommandLineOption &option;
        QDateTime RunFilter::*field;
        // Days added before the start of the day is taken. The upper limit is exclusive: --until
        // 2024-05-31 with 1 sets it to the start of 1 June and takes in the whole 31st, while
        // --before 2024-05-31 with 0 stops at the start of the 31st.
        int days;
    };
    // Only options that the command's row declares are asked about, because Qt prints a warning
    // for an option that the parser does not know.
    const QList<DateOption> dates =
        deleting ? QList<DateOption>{{BeforeOption, &RunFilter::until, 0}}
                 : QList<DateOption>{{SinceOption, &RunFilter::since, 0}, {UntilOption, &RunFilter::until, 1}};
    for (const DateOption &d : dates) {
        if (!p.isSet(d.option))
            continue;
        const std::optional<QDate> day = dateOf(p.value(d.option));
        if (!day) {
            usage(s, u"--%1: «%2» — не дата; нужна ГГГГ-ММ-ДД или ДД.ММ.ГГГГ"_s.arg(
                         d.option.names().first(), p.value(d.option)));
            return false;
        }
        f.*d.field = startOf(day->addDays(d.days));
    }
    if (p.isSet(deleting ? DeleteClassOption : ClassOption))
        f.className = p.value(deleting ? DeleteClassOption : ClassOption);
    // Asked by name, because export and stats declare different option objects that are both
    // called "test".
    if (!deleting && p.optionNames().contains(u"test"_s))
        f.test = p.value(u"test"_s);
    if (deleting && p.isSet(PupilOption))
        f.pupil = p.value(PupilOption);
    // Compared after the shift by a day: --since and --until on the same day leave 24 hours or so
    // between them and pass, while --since 11 May with --until 10 May gives two equal moments and
    // is refused. A deletion does not set since, so it passes here.
    if (f.since.isValid() && f.until.isValid() && f.since >= f.until) {
        usage(s, u"--since позже --until: таких прохождений не бывает"_s);
        return false;
    }
    return true;
}

// Callers use the result without testing it, so a failure has to arrive as an exception.
// Mode::Create is for init alone; the other commands pass Mode::Use.
std::unique_ptr<Store> openStore(const QString &address, Store::Mode mode)
{
    return Store::open(journal::Address::parseOrThrow(address), mode);
}

// Whole or not at all, as the other commands write (-o is required here).
int writeOutput(Session &s, const QString &path, bool force, const std::function<bool(QIODevice &)> &write)
{
    // The callback runs only if the output is allowed, so the journal is not read for a file that
    // may not be replaced. The outcome is taken from the session's status.
    Output output(s, path, force);
    if (output.allowed())
        output.write(write);
    return s.status;
}

// The forms that go with 1, 2 and 5 in Russian.
QString runsWord(qint64 n)
{
    return plural(n, u"прохождение"_s, u"прохождения"_s, u"прохождений"_s);
}

// Opening in Create mode does the whole work; what follows reports it and, if asked, grants the
// roles.
int runInit(Session &s, const QCommandLineParser &p, const QString &address)
{
    const std::unique_ptr<Store> store = openStore(address, Store::Mode::Create);
    s.say(u"quiztool: журнал «%1» готов, версия таблиц %2"_s.arg(store->address().text).arg(store->schemaVersion()));
    if (p.isSet(RolesOption)) {
        // Found out only after the journal was opened, so with --roles on an SQLite file the
        // tables are ready although the command ends with InputProblem.
        if (store->address().isSqlite())
            return failed(s, InputProblem, u"у файла SQLite нет ролей: его защищают права на файл (man quiztool)"_s);
        store->grantRoles();
        s.say(u"quiztool: роли quiz_runner и quiz_teacher созданы и получили права"_s);
    }
    return s.status;
}

int runExport(Session &s, const QCommandLineParser &p, const QString &address)
{
    // Equal when neither format is given and when both are; either way the choice is not clear.
    if (p.isSet(CsvOption) == p.isSet(XlsxOption))
        return usage(s, u"укажите одно из --csv и --xlsx"_s);
    if (!p.isSet(OutputOption))
        return usage(s, u"укажите файл: -o ФАЙЛ («-o -» — стандартный вывод)"_s);
    // Tested before the store is opened and the file is begun, so a build without XLSX leaves both
    // alone.
    if (p.isSet(XlsxOption) && !journal::XlsxWriter::available())
        return failed(s, Failure, u"эта сборка quiztool не записывает XLSX; выгрузите в CSV"_s);
    RunFilter filter;
    if (!filterOf(s, p, filter, false))
        return s.status;
    const QString path = p.value(OutputOption);
    const bool answers = p.isSet(AnswersOption);
    const std::unique_ptr<Store> store = openStore(address, Store::Mode::Use);
    // Filled by the callbacks below: runs counts runs, rows counts answers. Which of them is
    // meaningful depends on the format and on --answers.
    qint64 runs = 0, rows = 0;
    writeOutput(s, path, p.isSet(ForceOption), [&](QIODevice &device) {
        if (p.isSet(CsvOption)) {
            journal::CsvWriter csv(
                device, answers ? journal::CsvWriter::Rows::Answers : journal::CsvWriter::Rows::Runs);
            // A CSV file is a single table, so the answers replace the runs in it; a workbook
            // takes both.
            if (answers)
                journal::forEachAsked(
                    *store, filter, {}, journal::AskedColumns::All, [&](const journal::AskedRow &row) {
                        ++rows;
                        // The result of each add() goes back to the loop over the journal, and
                        // finish() gives the result for the whole file.
                        return csv.add(row);
                    });
            else
                journal::forEachExportRun(*store, filter, [&](const journal::RunRow &run) {
                    ++runs;
                    return csv.add(run);
                });
            return csv.finish();
        }
        // The book is not given the device here but only in finish(), so nothing is written to it
        // while rows are collected. Standard output has no path, so a phrase stands for it.
        journal::XlsxWriter book(path == u"-" ? u"(стандартный вывод)"_s : QFileInfo(path).absoluteFilePath(), answers);
        journal::forEachExportRun(*store, filter, [&](const journal::RunRow &run) {
            ++runs;
            book.add(run);
            return true;
        });
        // A second walk through the journal with the same filter, after all runs have been added.
        if (answers)
            journal::forEachAsked(*store, filter, {}, journal::AskedColumns::All, [&](const journal::AskedRow &row) {
                ++rows;
                book.add(row);
                return true;
            });
        return book.finish(device);
    });
    // With "-" the data itself goes to standard output, and no count is reported.
    if (s.status == Success && path != u"-") {
        // CSV with answers leaves runs at 0, so the rows are reported there. A workbook with
        // answers counts both and reports the runs.
        if (answers && p.isSet(CsvOption))
            s.say(u"quiztool: записано строк ответов: %1"_s.arg(rows));
        else
            s.say(u"quiztool: записано %1 %2"_s.arg(runs).arg(runsWord(runs)));
    }
    return s.status;
}

// Goes from the conditions to a count, a question and the deletion. A call without any condition
// option stops first, as its filter would have nothing to narrow the deletion.
int runDelete(Session &s, const QCommandLineParser &p, const QString &address)
{
    if (!p.isSet(PupilOption) && !p.isSet(DeleteClassOption) && !p.isSet(BeforeOption))
        return usage(s, u"укажите, что удалить: --pupil УЧЕНИК, --class КЛАСС или --before ДАТА"_s);
    RunFilter filter;
    if (!filterOf(s, p, filter, true))
        return s.status;
    const std::unique_ptr<Store> store = openStore(address, Store::Mode::Use);
    const qint64 count = store->countRuns(filter);
    // Nothing to delete is not an error: the user is told so, is not asked, and the status stays
    // as it was.
    if (count == 0) {
        s.say(u"quiztool: таких прохождений в журнале нет, ничего не удалено"_s);
        return s.status;
    }
    if (!p.isSet(YesOption)) {
        // The question goes to the error stream, which keeps it out of redirected standard output.
        s.console.err.write(
            u"Удалить из журнала «%1» %2 %3 с ответами? Вернуть их будет нельзя. [да/нет] "_s.arg(store->address().text)
                .arg(count)
                .arg(runsWord(count))
                .toUtf8());
        // Only an explicit yes in Russian or English goes on, in any case of letters. An empty
        // line or the end of the input gives an empty answer, which counts as no, so a script
        // without --yes deletes nothing.
        const QString answer = QString::fromUtf8(s.console.in.readLine(256)).trimmed().toLower();
        if (answer != u"да" && answer != u"д" && answer != u"yes" && answer != u"y")
            return failed(s, InputProblem, u"ничего не удалено"_s);
    }
    // The number reported is the one deleteRuns() returns and not the earlier count, because the
    // journal may change while the question waits for its answer.
    const qint64 deleted = store->deleteRuns(filter);
    s.say(u"quiztool: удалено %1 %2"_s.arg(deleted).arg(runsWord(deleted)));
    return s.status;
}

// With the Russian decimal comma: 2.5 with two digits is "2,50".
QString decimal(double value, int digits)
{
    return QLocale(QLocale::Russian).toString(value, 'f', digits);
}

// A dash marks a value that could not be computed, so that it is not read as zero.
QString optionalDecimal(const std::optional<double> &value, int digits)
{
    return value ? decimal(*value, digits) : u"—"_s;
}

// "раз" serves for 1 and for 5, but 2 needs "раза", hence the three forms.
QString timesWord(qint64 n)
{
    return plural(n, u"раз"_s, u"раза"_s, u"раз"_s);
}

// The block for one version of the test file: a summary, a bar chart of the errors, then each
// question.
QString statsText(const journal::TestVersion &v, const journal::TestStats &t)
{
    QString out = u"Тест «%1», файл %2 (SHA-256 %3…)\n"_s.arg(v.title, v.fileName, v.sha256.left(12));
    out += u"Законченных прохождений: %1"_s.arg(t.runs);
    if (t.interrupted > 0)
        out += u" (ещё %1 %2 прервано и не учтено)"_s.arg(t.interrupted).arg(runsWord(t.interrupted));
    out += u"\n"_s;
    // Leaves before the figures that need at least one finished run, among them the maximum of the
    // distribution below.
    if (t.runs == 0)
        return out;
    out += u"Ошибок: среднее %1, медиана %2, разброс %3, от %4 до %5\n"_s
               .arg(optionalDecimal(t.meanErrors, 2), optionalDecimal(t.medianErrors, 1),
                   optionalDecimal(t.spreadErrors, 2))
               .arg(t.minErrors)
               .arg(t.maxErrors);
    out += u"Распределение ошибок (ошибок: прохождений):\n"_s;
    // Dereferences the iterator at once, so the distribution must not be empty here.
    const int widest = *std::max_element(t.distribution.cbegin(), t.distribution.cend());
    for (qsizetype e = 0; e < t.distribution.size(); ++e) {
        const int n = t.distribution[e];
        // Bars are scaled to 40 characters and rounded up, so that even a single run can be seen:
        // with widest = 100, one run gives (40 + 99) / 100 = 1, 100 runs give 40 and none gives 0.
        const int bar = widest > 0 ? (n * 40 + widest - 1) / widest : 0;
        out += u"  %1: %2 %3\n"_s.arg(e, 3).arg(n, 6).arg(QString(bar, u'█'));
    }
    for (const journal::QuestionStats &q : t.questions) {
        // The index counts from zero, the number shown from one. The question's text is inserted
        // last, so a "%1" in it stays as it is.
        out += u"\nВопрос %1: %2\n"_s.arg(q.questionIndex + 1).arg(quoted(q.text));
        // facility is a share from 0 to 1: 0.85 is shown as 85 %.
        out += u"  задан %1 %2, верно %3 %, различение %4"_s.arg(q.runs)
                   .arg(timesWord(q.runs))
                   .arg(decimal(100 * q.facility, 0), optionalDecimal(q.discrimination, 2));
        if (q.nearlyAllRight())
            out += u" — почти все отвечают верно"_s;
        if (q.negativeDiscrimination())
            out += u" — различение отрицательное: проверьте вопрос и отметки"_s;
        out += u"\n"_s;
        // Zero means that there is no wrong answer to name. The number is shown without adding
        // one, unlike the question's index.
        if (q.wrongAnswer > 0)
            out += u"  чаще всего ошибочно отмечают ответ %1 %2 (%3 %4)\n"_s.arg(q.wrongAnswer)
                       .arg(quoted(q.wrongAnswerText))
                       .arg(q.wrongAnswerRuns)
                       .arg(timesWord(q.wrongAnswerRuns));
    }
    return out;
}

// Unlike export, it needs --test, because figures are computed for one test at a time. Standard
// output is its only destination.
int runStats(Session &s, const QCommandLineParser &p, const QString &address)
{
    if (!p.isSet(StatsTestOption))
        return usage(s, u"укажите тест: --test ТЕСТ (название или имя файла)"_s);
    RunFilter filter;
    if (!filterOf(s, p, filter, false))
        return s.status;
    const std::unique_ptr<Store> store = openStore(address, Store::Mode::Use);
    // The same test may have been run from files with different contents. Each is told apart by
    // its SHA-256 and gets its own figures, since a question number may mean another question in
    // another file.
    const QList<journal::TestVersion> versions = journal::testVersions(*store, filter);
    if (versions.isEmpty())
        return failed(s, InputProblem, u"прохождений теста «%1» в журнале нет"_s.arg(filter.test));
    QString text;
    for (const journal::TestVersion &v : versions) {
        if (!text.isEmpty())
            text += u"\n"_s;
        text += statsText(v, journal::testStats(*store, filter, v.sha256));
    }
    if (versions.size() > 1)
        text += u"\nУ теста %1 версии файла: номера вопросов в них значат разное, поэтому они посчитаны "
                "отдельно.\n"_s.arg(versions.size());
    const QByteArray bytes = text.toUtf8();
    // The text is complete before this one write, so an exception from the journal leaves no half
    // report behind. Fewer bytes written than given counts as a failure.
    if (s.console.out.write(bytes) != bytes.size())
        return failed(s, Failure,
            u"не удаётся записать в стандартный вывод: %1"_s.arg(reasonInRussian(s.console.out.errorString())));
    return s.status;
}

// Returns a pointer into the static table, which the caller does not own, or null for an unknown
// name.
const Subcommand *subcommandNamed(const QString &name)
{
    for (const Subcommand &c : subcommands()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

} // namespace

Command journalCommand()
{
    // The journal's commands parse their own options: runJournal() is called before this row's
    // parser, which only gives the help of quiztool help journal.
    return {u"journal"_s, u"quiztool journal КОМАНДА АДРЕС [параметры]"_s,
        u"журнал результатов: создать, выгрузить, удалить, посчитать"_s, journalHelp().section(u'\n', 2), {},
        u"КОМАНДА"_s, u"init, export, delete или stats, за ней АДРЕС журнала."_s,
        [](Session &s, const QCommandLineParser &) { return usage(s, u"команда журнала не разобрана"_s); }};
}

// Takes the arguments after the word "journal", so the first one is the command. Returns the exit
// code of the program.
int runJournal(const QStringList &arguments, Console &console)
{
    Session s(console);
    // value() gives an empty string when there are no arguments, where operator[] would read
    // outside the list.
    const QString first = arguments.value(0);
    if (first.isEmpty())
        return usage(s, u"не указана команда журнала: init, export, delete или stats"_s);
    if (first == u"-h" || first == u"--help" || first == u"help") {
        // "help export" shows the help of that command, "help" alone the general one. A null
        // pointer is an error only if a name was given.
        const Subcommand *c = arguments.size() > 1 ? subcommandNamed(arguments[1]) : nullptr;
        if (arguments.size() > 1 && !c)
            return usage(s, u"нет команды журнала «%1»"_s.arg(arguments[1]));
        console.out.write((c ? subcommandHelp(*c) : journalHelp()).toUtf8());
        return Success;
    }
    const Subcommand *c = subcommandNamed(first);
    if (!c)
        return usage(s, u"нет команды журнала «%1»: init, export, delete или stats"_s.arg(first));
    QCommandLineParser parser;
    setUp(*c, parser);
    // parse() takes the first entry for the program's name, so "quiztool" stands where the command
    // was. Unlike process(), it does not end the program on an error or print anything, which
    // leaves both to the session.
    if (!parser.parse(QStringList{u"quiztool"_s} + arguments.mid(1)))
        return usage(s, parser.errorText());
    // Before the address is checked, so that "journal export --help" works without one.
    if (parser.isSet(HelpOption)) {
        console.out.write(subcommandHelp(*c).toUtf8());
        return Success;
    }
    const QStringList addresses = parser.positionalArguments();
    if (addresses.size() != 1)
        return usage(s, addresses.isEmpty() ? u"не указан адрес журнала ("_s + AddressHelp + u")"_s
                                            : u"нужен один адрес журнала, а указано %1"_s.arg(addresses.size()));
    // The one place where journal errors are caught; the commands let them pass. Exceptions of
    // other types go on to the caller.
    try {
        return c->run(s, parser, addresses.first());
    } catch (const journal::JournalError &e) {
        return failed(s, Failure, e.message());
    }
}

} // namespace quiztool
