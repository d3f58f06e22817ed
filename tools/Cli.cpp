#include "Cli.h"

#include "Command.h"
#include "Formats.h"
#include "Journal.h"
#include "Output.h"
#include "Print.h"
#include "Question.h"
#include "SystemErrors.h"
#include "TestText.h"

#include "common/TestFile.h"
#include "common/TestFileCheck.h"
#include "platform/core/Errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTranslator>

#include <cstdio>
#include <functional>
#include <memory>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace quiztool {
namespace {

#ifdef Q_OS_WIN
// The same bytes as on Linux: standard input read as it is (a test file piped in holds
// bytes 0x1A and CR LF, which the C run-time's text mode would change), output as UTF-8
// lines ending in LF, not CRLF. A console shows them as UTF-8 while quiztool runs.
class Utf8StandardStreams
{
public:
    Utf8StandardStreams() : m_codePage(::GetConsoleOutputCP())
    {
        ::_setmode(::_fileno(stdin), _O_BINARY);
        ::_setmode(::_fileno(stdout), _O_BINARY);
        ::_setmode(::_fileno(stderr), _O_BINARY);
        if (m_codePage != 0)
            ::SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8StandardStreams()
    {
        if (m_codePage != 0)
            ::SetConsoleOutputCP(m_codePage);
    }
    Utf8StandardStreams(const Utf8StandardStreams &) = delete;
    Utf8StandardStreams &operator=(const Utf8StandardStreams &) = delete;

private:
    UINT m_codePage;
};
#endif

using quiz::TestContents;

const QString Stdio = QStringLiteral("-");

QString sizeInWords(qint64 bytes)
{
    constexpr qint64 GiB = qint64(1) << 30, MiB = qint64(1) << 20;
    if (bytes % GiB == 0)
        return QStringLiteral("%1 ГиБ").arg(bytes / GiB);
    return QStringLiteral("%1 МиБ").arg(bytes / MiB);
}

// Shown in place of "-" in messages.
QString shown(const QString &path)
{
    return path == Stdio ? QStringLiteral("(стандартный ввод)") : path;
}

// A named pipe, device or socket is refused as an input or output, as the test file's reader
// and writer refuse it (quiz::isSpecialFile); standard input and output are named "-".
std::unique_ptr<QFile> openInput(Session &s, const QString &path)
{
    const QFileInfo info(path);
    if (quiz::isSpecialFile(path)) {
        s.fail(Failure, QStringLiteral("«%1» — не обычный файл; чтобы читать из канала, укажите «-»").arg(path));
        return nullptr;
    }
    auto file = std::make_unique<QFile>(path);
    if (info.isDir() || !file->open(QIODevice::ReadOnly)) {
        s.fail(
            Failure, QStringLiteral("не удаётся открыть «%1»: %2")
                         .arg(path, info.isDir() ? QStringLiteral("это папка") : reasonInRussian(file->errorString())));
        return nullptr;
    }
    return file;
}

// The whole input, up to the limit; nullopt after the reason was said.
std::optional<QByteArray> readInput(Session &s, const QString &path)
{
    std::unique_ptr<QFile> file;
    QIODevice *device = &s.console.in;
    if (path != Stdio) {
        file = openInput(s, path);
        if (!file)
            return std::nullopt;
        device = file.get();
    }
    QByteArray bytes;
    // Read into room of its size, so that growing never holds two copies.
    if (file && file->size() > 0 && file->size() <= s.console.inputLimit)
        bytes.reserve(file->size() + 1);
    for (;;) {
        const QByteArray chunk = device->read(1 << 20);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
        if (bytes.size() > s.console.inputLimit) {
            s.fail(InputProblem,
                QStringLiteral("%1: файл больше %2, банков вопросов такого размера не бывает; не прочитан")
                    .arg(shown(path), sizeInWords(s.console.inputLimit)));
            return std::nullopt;
        }
    }
    if (file && file->error() != QFileDevice::NoError) {
        s.fail(
            Failure, QStringLiteral("не удаётся прочитать «%1»: %2").arg(path, reasonInRussian(device->errorString())));
        return std::nullopt;
    }
    return bytes;
}

std::optional<TestContents> readTest(Session &s, const QString &path)
{
    std::optional<TestContents> test;
    if (path == Stdio) {
        test = quiz::ReadTestFile(s.console.in);
    } else {
        const std::unique_ptr<QFile> file = openInput(s, path);
        if (!file)
            return std::nullopt;
        test = quiz::ReadTestFile(*file);
        // More bytes than the questions read: a cut record or bytes after the last; the
        // programs read such a file as well, and check tells what it is.
        if (test && file->size() > quiz::layout::fileSize(test->Questions.size()))
            s.fail(InputProblem, QStringLiteral("%1: в файле есть байты сверх прочитанных вопросов, он может быть "
                                                "повреждён; подробности покажет quiztool check")
                                     .arg(path));
    }
    if (!test)
        s.fail(
            InputProblem, QStringLiteral("%1: это не файл теста; подробности покажет quiztool check").arg(shown(path)));
    return test;
}

const QCommandLineOption HelpOption(
    {QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Показать эту справку."));
const QCommandLineOption VersionOption(
    {QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Показать версию программы."));
const QCommandLineOption OutputOption({QStringLiteral("o"), QStringLiteral("output")},
    QStringLiteral("Записать результат в ФАЙЛ («-» — стандартный вывод)."), QStringLiteral("ФАЙЛ"));
const QCommandLineOption ForceOption(
    QStringLiteral("force"), QStringLiteral("Заменить выходной файл, если он уже есть."));
const QCommandLineOption ShowKeyOption(QStringLiteral("key"), QStringLiteral("Отметить верные ответы знаком «+»."));
const QCommandLineOption PrintKeyOption(
    QStringLiteral("key"), QStringLiteral("Добавить в конце страницы с верными ответами каждого вопроса."));
const QCommandLineOption VariantsOption(QStringLiteral("variants"),
    QStringLiteral("Напечатать N вариантов (от 2 до %1): в каждом свой порядок вопросов и ответов.").arg(MaxVariants),
    QStringLiteral("N"));
const QCommandLineOption SeedOption(QStringLiteral("seed"),
    QStringLiteral("Число, от которого зависит порядок в вариантах: с тем же числом получатся те же варианты "
                   "(без него число выбирается случайно и печатается на страницах ответов)."),
    QStringLiteral("ЧИСЛО"));
const QCommandLineOption ToOption(QStringLiteral("to"),
    QStringLiteral("Формат: %1.").arg(formatList(&Format::name, u"или")), QStringLiteral("ФОРМАТ"));
const QCommandLineOption FromOption(QStringLiteral("from"),
    QStringLiteral("Формат: %1.").arg(formatList(&Format::name, u"или")), QStringLiteral("ФОРМАТ"));
const QCommandLineOption TitleOption(QStringLiteral("title"),
    QStringLiteral("Название теста; без него — категория из файла, а если её нет, имя файла."),
    QStringLiteral("ТЕКСТ"));

Output outputOf(Session &s, const QCommandLineParser &p)
{
    return {s, p.value(OutputOption), p.isSet(ForceOption)};
}

const QList<Command> &commands();

QString version()
{
    return QStringLiteral("quiztool %1\n").arg(QStringLiteral(QUIZ_VERSION));
}

QString programHelp()
{
    QString text = QStringLiteral("Использование: quiztool КОМАНДА [параметры] ФАЙЛ...\n"
                                  "\n"
                                  "Файлы тестов (.tst) из командной строки: показать, проверить, обменяться вопросами\n"
                                  "с платформой Moodle (форматы %1) и напечатать.\n"
                                  "\n"
                                  "Команды:\n")
                       .arg(formatList(&Format::title, u"и"));
    for (const Command &c : commands())
        text += QStringLiteral("  %1 %2\n").arg(c.name.leftJustified(8), c.summary);
    text += QStringLiteral("\n"
                           "Параметры:\n"
                           "  -h, --help     Показать эту справку.\n"
                           "  -v, --version  Показать версию программы.\n"
                           "\n"
                           "Справка по команде: quiztool КОМАНДА --help (или quiztool help КОМАНДА).\n"
                           "Вместо имени файла можно указать «-»: стандартный ввод или вывод. Результат идёт\n"
                           "в стандартный вывод или в файл -o, сообщения — в стандартный поток ошибок.\n"
                           "\n"
                           "Код выхода: 0 — всё в порядке; 1 — что-то пропущено или во входных данных ошибка;\n"
                           "2 — неверный вызов или файл не удалось прочитать или записать.\n");
    return text;
}

void setUp(const Command &c, QCommandLineParser &parser)
{
    parser.setApplicationDescription(c.description);
    parser.addOption(HelpOption);
    parser.addOptions(c.options);
    parser.addPositionalArgument(c.argument, c.argumentHelp);
}

QString commandHelp(const Command &c)
{
    QCommandLineParser parser;
    setUp(c, parser);
    // The parser names the program by the path it was started with: the usage line is ours.
    QString text = parser.helpText();
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    return QStringLiteral("Использование: ") + c.usage + text.mid(firstLineEnd);
}

const Command *commandNamed(const QString &name)
{
    for (const Command &c : commands()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// The format that --to or --from names; nullptr after the reason was said.
const Format *chosenFormat(Session &s, const QCommandLineParser &p, const QCommandLineOption &option)
{
    const QString name = option.names().first();
    const QString names = formatList(&Format::name, u"или");
    if (!p.isSet(option)) {
        usageError(s, QStringLiteral("нужен параметр --%1 %2").arg(name, names));
        return nullptr;
    }
    const Format *format = formatNamed(p.value(option));
    if (!format)
        usageError(s, QStringLiteral("нет формата «%1»: --%2 %3").arg(p.value(option), name, names));
    return format;
}

// What an import and an export open with: the format, the one file and an output that may
// be written (with -o given, where the command needs it named).
struct Conversion
{
    const Format &format;
    QString path;
};

std::optional<Conversion> openConversion(Session &s, const QCommandLineParser &p, const QCommandLineOption &option,
    Output &output, const QString &withoutOutput = {})
{
    const Format *format = chosenFormat(s, p, option);
    const std::optional<QString> path = format ? oneFile(s, p) : std::nullopt;
    if (!path)
        return std::nullopt;
    if (!withoutOutput.isEmpty() && !p.isSet(OutputOption)) {
        usageError(s, withoutOutput);
        return std::nullopt;
    }
    // Checked before the work, so that nothing is done in vain.
    if (!output.allowed())
        return std::nullopt;
    return Conversion{*format, *path};
}

int runShow(Session &s, const QCommandLineParser &p)
{
    const std::optional<QString> path = oneFile(s, p);
    if (!path)
        return s.status;
    Output output = outputOf(s, p);
    // The output is checked before any work is done.
    const std::optional<TestContents> test = output.allowed() ? readTest(s, *path) : std::nullopt;
    if (!test)
        return s.status;
    const QByteArray text = showTest(*test, p.isSet(ShowKeyOption)).toUtf8();
    output.write([&](QIODevice &device) { return device.write(text) == text.size(); });
    return s.status;
}

Command showCommand()
{
    return {QStringLiteral("show"), QStringLiteral("quiztool show [параметры] ФАЙЛ.tst"),
        QStringLiteral("показать тест текстом"),
        QStringLiteral("Показывает тест текстом в UTF-8: название, вопросы по номерам, ответы по буквам а), б), в)…"),
        {ShowKeyOption, OutputOption, ForceOption}, QStringLiteral("ФАЙЛ.tst"),
        QStringLiteral("Файл теста («-» — стандартный ввод)."), runShow};
}

int runCheck(Session &s, const QCommandLineParser &p)
{
    const QStringList files = p.positionalArguments();
    if (files.isEmpty())
        return usageError(s, QStringLiteral("не указан файл"));
    Output output = outputOf(s, p);
    if (!output.allowed())
        return s.status;
    QString result;
    for (const QString &path : files) {
        QList<quiz::TestFileFinding> findings;
        if (path == Stdio) {
            findings = quiz::CheckTestFile(s.console.in);
        } else {
            const std::unique_ptr<QFile> file = openInput(s, path);
            if (!file)
                continue;
            findings = quiz::CheckTestFile(*file);
        }
        for (const quiz::TestFileFinding &f : findings)
            result += QStringLiteral("%1: смещение %2: %3\n").arg(shown(path)).arg(f.offset).arg(describeFinding(f));
        if (findings.isEmpty())
            result += QStringLiteral("%1: ошибок не найдено\n").arg(shown(path));
        else
            s.raise(InputProblem);
    }
    const QByteArray bytes = result.toUtf8();
    output.write([&](QIODevice &device) { return device.write(bytes) == bytes.size(); });
    return s.status;
}

Command checkCommand()
{
    return {QStringLiteral("check"), QStringLiteral("quiztool check [параметры] ФАЙЛ.tst..."),
        QStringLiteral("найти, что не так в файлах тестов"),
        QStringLiteral("Проверяет файлы тестов и пишет по строке на каждую находку со смещением в байтах:\n"
                       "не файл теста (и почему), файл обрезан (сколько записей целы), байты после последней\n"
                       "записи, число ответов вне 0..11, отметки не 0 и не 1, пустые тексты вопросов, вопросы\n"
                       "без верного ответа. Код выхода 0 — ошибок нет."),
        {OutputOption, ForceOption}, QStringLiteral("ФАЙЛ.tst..."), QStringLiteral("Файлы тестов."), runCheck};
}

int runExport(Session &s, const QCommandLineParser &p)
{
    Output output = outputOf(s, p);
    const std::optional<Conversion> c = openConversion(s, p, ToOption, output);
    const std::optional<TestContents> test = c ? readTest(s, c->path) : std::nullopt;
    if (!test)
        return s.status;
    Diagnostics diagnostics;
    output.write([&](QIODevice &device) {
        return c->format.write(test->TestName.text(), test->Questions, device, diagnostics);
    });
    s.report(shown(c->path), diagnostics);
    return s.status;
}

Command exportCommand()
{
    return {QStringLiteral("export"), QStringLiteral("quiztool export --to ФОРМАТ [параметры] ФАЙЛ.tst"),
        QStringLiteral("вывести вопросы в формате %1").arg(formatList(&Format::title, u"или")),
        QStringLiteral("Выводит вопросы теста в формате платформы Moodle, в UTF-8.\n"
                       "Вопрос с одним верным ответом становится вопросом с одним ответом. Вопрос с несколькими\n"
                       "верными — вопросом с множественным выбором: верные ответы делят 100 %, каждый неверный\n"
                       "стоит −100 %. Платформа тогда даёт часть балла за часть верных отметок, а программа\n"
                       "тестирования засчитывает вопрос только целиком. Вопросы без ответов или без верного\n"
                       "ответа в этих форматах не записать: о них сказано, и они пропущены. Aiken принимает\n"
                       "только вопросы с одним верным ответом."),
        {ToOption, OutputOption, ForceOption}, QStringLiteral("ФАЙЛ.tst"),
        QStringLiteral("Файл теста («-» — стандартный ввод)."), runExport};
}

int runImport(Session &s, const QCommandLineParser &p)
{
    Output output = outputOf(s, p);
    const std::optional<Conversion> c = openConversion(
        s, p, FromOption, output, QStringLiteral("укажите файл теста: -o ФАЙЛ.tst («-o -» — стандартный вывод)"));
    const std::optional<QString> path = c ? std::optional(c->path) : std::nullopt;
    const std::optional<QByteArray> bytes = path ? readInput(s, *path) : std::nullopt;
    if (!bytes)
        return s.status;

    Diagnostics diagnostics;
    ImportSink sink(diagnostics);
    c->format.read(*bytes, sink);
    QString title = p.isSet(TitleOption) ? p.value(TitleOption) : sink.firstCategory();
    if (title.isEmpty() && *path != Stdio)
        title = QFileInfo(*path).completeBaseName();
    if (const StoredText stored = storedText(title); !stored.reason.isEmpty())
        diagnostics.append(Diagnostic{Problem::TextStored,
            QStringLiteral("название теста %1, будет сохранено: «%2»").arg(stored.reason, stored.text), 0, 0, {}});
    if (sink.records().isEmpty())
        diagnostics.append(Diagnostic{Problem::NothingImported,
            QStringLiteral("ни одного вопроса, который можно перенести в тест; файл теста не записан"), 0, 0, {}});
    s.report(shown(*path), diagnostics);
    if (sink.records().isEmpty())
        return s.status;

    if (output.toStdout()) {
        output.write([&](QIODevice &device) { return quiz::WriteTestFile(device, title, sink.records()); });
        return s.status;
    }
    try {
        quiz::WriteTestFile(output.path(), title, sink.records());
    } catch (const platform::Error &e) {
        s.fail(Failure, QStringLiteral("тест не записан: %1")
                            .arg(writeFailure(e, output.path(), quiz::layout::fileSize(sink.records().size()))));
    }
    return s.status;
}

Command importCommand()
{
    return {QStringLiteral("import"), QStringLiteral("quiztool import --from ФОРМАТ [--title ТЕКСТ] -o ФАЙЛ.tst ФАЙЛ"),
        QStringLiteral("собрать тест из вопросов %1").arg(formatList(&Format::title, u"или")),
        QStringLiteral("Собирает тест из вопросов с выбором ответа и вопросов «верно/неверно» (они получают\n"
                       "два ответа: «Верно» и «Неверно»). О вопросах других типов сказано с номером строки или\n"
                       "именем, и они пропущены; так же пропущен вопрос, у которого больше 11 ответов. О тексте\n"
                       "длиннее 255 знаков или со знаками, которых нет в Windows-1251, сказано, что будет\n"
                       "сохранено. Отзывы (#) опускаются, картинки тоже — с сообщением. Кодировка\n"
                       "выбирается для файла целиком: UTF-8 или Windows-1251. Файл теста записывается\n"
                       "целиком или не записывается вовсе."),
        {FromOption, TitleOption, OutputOption, ForceOption}, QStringLiteral("ФАЙЛ"),
        QStringLiteral("Файл с вопросами в UTF-8 или Windows-1251 («-» — стандартный ввод)."), runImport};
}

int runPrint(Session &s, const QCommandLineParser &p)
{
    const std::optional<QString> path = oneFile(s, p);
    if (!path)
        return s.status;
    if (!p.isSet(OutputOption))
        return usageError(s, QStringLiteral("укажите файл PDF: -o ФАЙЛ.pdf («-o -» — стандартный вывод)"));
    PrintOptions options;
    options.key = p.isSet(PrintKeyOption);
    if (p.isSet(VariantsOption)) {
        bool ok = false;
        options.variants = p.value(VariantsOption).toInt(&ok);
        if (!ok || options.variants < 2 || options.variants > MaxVariants)
            return usageError(s, QStringLiteral("--variants — число от 2 до %1, а не «%2»")
                                     .arg(MaxVariants)
                                     .arg(p.value(VariantsOption)));
    }
    if (p.isSet(SeedOption)) {
        bool ok = false;
        options.seed = p.value(SeedOption).toULongLong(&ok);
        if (!ok)
            return usageError(
                s, QStringLiteral("--seed — целое число от 0 и больше, а не «%1»").arg(p.value(SeedOption)));
        if (options.variants == 0)
            return usageError(s, QStringLiteral("--seed задаёт порядок в вариантах: укажите и --variants N"));
    } else if (options.variants > 0) {
        // Short enough to type again; the key pages and this line keep it.
        options.seed = QRandomGenerator::system()->bounded(1, 1000000);
    }
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        s.fail(Failure, QStringLiteral("для печати нужно приложение с графикой (QGuiApplication)"));
        return s.status;
    }
    Output output = outputOf(s, p);
    // The output is checked before any work is done.
    const std::optional<TestContents> test = output.allowed() ? readTest(s, *path) : std::nullopt;
    if (!test)
        return s.status;
    if (output.write([&](QIODevice &device) { return printTest(*test, options, device).has_value(); }) &&
        options.variants > 0 && !p.isSet(SeedOption))
        s.say(u"quiztool: варианты напечатаны с --seed %1: с этим числом получатся те же варианты"_s.arg(options.seed));
    return s.status;
}

Command printCommand()
{
    return {QStringLiteral("print"),
        QStringLiteral("quiztool print -o ФАЙЛ.pdf [--key] [--variants N [--seed ЧИСЛО]] ФАЙЛ.tst"),
        QStringLiteral("напечатать тест в PDF (A4)"),
        QStringLiteral("Готовит тест для печати: PDF формата A4 с названием, строками для фамилии и имени,\n"
                       "класса и даты, вопросами по номерам, пустой клеткой перед каждым ответом и номерами\n"
                       "страниц. Вопрос не разрывается между страницами, если помещается на одной. С\n"
                       "--variants каждый вариант начинается с новой страницы, с «Вариант k» в заголовке, и\n"
                       "с --key у каждого свои страницы ответов. Дисплей не нужен."),
        {OutputOption, PrintKeyOption, VariantsOption, SeedOption, ForceOption}, QStringLiteral("ФАЙЛ.tst"),
        QStringLiteral("Файл теста («-» — стандартный ввод)."), runPrint};
}

// The commands, one row each, in the order the help lists them.
const QList<Command> &commands()
{
    static const QList<Command> list = {
        showCommand(),
        checkCommand(),
        exportCommand(),
        importCommand(),
        printCommand(),
        journalCommand(),
    };
    return list;
}

} // namespace

int usageError(Session &s, const QString &text)
{
    s.fail(Failure, text);
    s.say(QStringLiteral("Справка: quiztool --help"));
    return s.status;
}

std::optional<QString> oneFile(Session &s, const QCommandLineParser &p)
{
    const QStringList files = p.positionalArguments();
    if (files.size() != 1) {
        usageError(s, files.isEmpty() ? QStringLiteral("не указан файл")
                                      : QStringLiteral("нужен один файл, а указано %1").arg(files.size()));
        return std::nullopt;
    }
    return files.first();
}

int run(const QStringList &arguments, Console &console)
{
    Session s(console);
    if (arguments.isEmpty())
        return usageError(s, QStringLiteral("не указана команда"));
    const QString &first = arguments.first();
    if (first == u"-h" || first == u"--help" || (first == u"help" && arguments.size() == 1)) {
        console.out.write(programHelp().toUtf8());
        return Success;
    }
    if (first == u"-v" || first == u"--version") {
        console.out.write(version().toUtf8());
        return Success;
    }
    if (first == u"help") {
        const Command *c = commandNamed(arguments.at(1));
        if (!c)
            return usageError(s, QStringLiteral("нет команды «%1»").arg(arguments.at(1)));
        console.out.write(commandHelp(*c).toUtf8());
        return Success;
    }
    if (first == u"journal")
        return runJournal(arguments.mid(1), console);
    const Command *c = commandNamed(first);
    if (!c)
        return usageError(s, first.startsWith(QLatin1Char('-'))
                                 ? QStringLiteral("сначала укажите команду, потом параметры «%1»").arg(first)
                                 : QStringLiteral("нет команды «%1»").arg(first));

    QCommandLineParser parser;
    setUp(*c, parser);
    // The parser takes the first argument as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("quiztool")} + arguments.mid(1)))
        return usageError(s, parser.errorText());
    if (parser.isSet(HelpOption)) {
        console.out.write(commandHelp(*c).toUtf8());
        return Success;
    }
    return c->run(s, parser);
}

int main(int argc, char **argv)
{
    // Printing lays text out with fonts, which takes a GUI application; a PDF needs no display.
    bool printing = false;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') {
            printing = qstrcmp(argv[i], "print") == 0;
            break;
        }
    }
    std::unique_ptr<QCoreApplication> app;
    if (printing) {
        // The GUI asks for the user's runtime folder, which a shell without a desktop session
        // lacks; its warning about that says nothing about the test being printed.
        static QtMessageHandler qtHandler = nullptr;
        qtHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
                return;
            qtHandler(type, context, text);
        });
#ifdef Q_OS_WIN
        // Qt's own platform there, which the package ships, needs no window either and takes
        // the system's fonts; the offscreen one would find none.
        qputenv("QT_QPA_PLATFORM", "windows");
#else
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quiztool"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIZ_VERSION));
    // Qt's own texts (the parser's headings and errors) in Russian.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

#ifdef Q_OS_WIN
    const Utf8StandardStreams utf8;
#endif
    QFile in, out, err;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    Console console{in, out, err};
    int status = run(app->arguments().mid(1), console);
    // A full disk or a closed pipe behind standard output shows only here.
    if (!out.flush()) {
        const QString reason = reasonInRussian(out.errorString());
        err.write(u"quiztool: не удаётся записать в стандартный вывод: %1\n"_s.arg(reason).toUtf8());
        status = Failure;
    }
    return status;
}

} // namespace quiztool
