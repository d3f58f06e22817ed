// The journal's window over a SQLite journal of 1,000,000 runs, in a real X server of its own
// (Xvfb) or offscreen: opening it to the painted table, a jump of the scroll bar to a place not
// yet read, a filter by a typed part of a pupil's name and by a class, each until the table is
// painted again; and the memory the window holds after a hundred jumps against right after
// opening.
#include "WindowBench.h"

#include "JournalUnit.h"
#include "RunTableModel.h"

#include "journal/Address.h"
#include "journal/Store.h"

#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

constexpr int Runs = 1000000;

void check(QSqlQuery &q, bool ok)
{
    if (!ok)
        qFatal("journal sample: %s", qPrintable(q.lastError().text()));
}

// A journal of a school year: 1,000,000 runs of 40 tests by 3,000 pupils of 28 classes; the
// runs' answers, which the table does not read, are left out to keep the file small.
struct Journal
{
    QTemporaryDir dir;
    QString address;
};

const Journal &journal()
{
    static std::unique_ptr<Journal> made;
    if (made)
        return *made;
    made = std::make_unique<Journal>();
    made->address = u"sqlite:"_s + made->dir.filePath(u"journal.sqlite"_s);
    const auto store =
        journal::Store::open(journal::Address::parseOrThrow(made->address), journal::Store::Mode::Create);
    QSqlDatabase db = store->database();
    QSqlQuery pragma(db);
    check(pragma, pragma.exec(u"PRAGMA synchronous=OFF"_s));
    db.transaction();
    QSqlQuery test(db), klass(db), run(db);
    check(test, test.prepare(u"INSERT INTO tests (test_sha256, title, question_count, first_recorded)"
                             " VALUES (?, ?, 20, '2026-09-01T08:00:00.000Z')"_s));
    for (int t = 0; t < 40; ++t) {
        test.bindValue(0, QString(64, QChar(u'a' + t % 6)) + QString::number(t));
        test.bindValue(1, u"Тест %1"_s.arg(t));
        check(test, test.exec());
    }
    check(klass, klass.prepare(u"INSERT INTO classes (class_name) VALUES (?)"_s));
    for (int c = 0; c < 28; ++c) {
        klass.bindValue(0, u"%1%2"_s.arg(5 + c / 4).arg(QChar(char16_t(u'А' + c % 4))));
        check(klass, klass.exec());
    }
    check(run, run.prepare(u"INSERT INTO runs (run_id, state, pupil, class_name, computer, os_account, test_title,"
                           " file_name, test_sha256, questions_in_file, wanted_count, asked_count, error_count,"
                           " started_at, started_offset, finished_at, finished_offset)"
                           " VALUES (?, ?, ?, ?, ?, 'ученик', ?, ?, ?, 20, 20, 20, ?, ?, 10800, ?, 10800)"_s));
    const QDateTime first(QDate(2026, 9, 1), QTime(6, 0), QTimeZone::utc());
    for (int i = 0; i < Runs; ++i) {
        const int pupil = i % 3000;
        const int t = i % 40;
        const QDateTime started = first.addSecs(qint64(i) * 25);
        const QVariantList values{u"00000000-0000-4000-8000-%1"_s.arg(i, 12, 10, QChar(u'0')),
            i % 50 == 0 ? u"interrupted"_s : u"finished"_s, u"Фамилия%1 Имя%2"_s.arg(pupil).arg(pupil % 7),
            u"%1%2"_s.arg(5 + pupil % 28 / 4).arg(QChar(char16_t(u'А' + pupil % 4))), u"КАБ-%1"_s.arg(i % 30),
            u"Тест %1"_s.arg(t), u"test%1.tst"_s.arg(t), QString(64, QChar(u'a' + t % 6)) + QString::number(t),
            (i * 7 + i / 13) % 13, journal::utcText(started), journal::utcText(started.addSecs(600))};
        for (int v = 0; v < values.size(); ++v)
            run.bindValue(v, values[v]);
        check(run, run.exec());
    }
    db.commit();
    return *made;
}

bool isTable(QWidget *w)
{
    return bench::isViewportOf(w, "RunsView");
}

// The window with the journal open, shown.
struct Window
{
    viewer::TJournalForm form;
    Window()
    {
        form.resize(1000, 700);
        bench::showAndWait(form);
    }
    bench::Seconds open()
    {
        return bench::timeUntilPainted([&] { form.openJournal(journal().address); }, isTable);
    }
    QTableView *view() { return bench::control<QTableView>(&form, "RunsView"); }
};

// The least a table of the same first rows takes: Qt's own model over one SELECT of a page,
// in a bare table view.
struct BareTable
{
    std::unique_ptr<journal::Store> store;
    QSqlQueryModel model;
    QTableView view;
    BareTable()
    {
        view.setObjectName(u"RunsView"_s);
        view.resize(1000, 700);
        bench::showAndWait(view);
    }
    bench::Seconds open(const QString &where = {})
    {
        return bench::timeUntilPainted(
            [&] {
                store =
                    journal::Store::open(journal::Address::parseOrThrow(journal().address), journal::Store::Mode::Use);
                model.setQuery(u"SELECT started_at, class_name, pupil, test_title, asked_count, error_count, state,"
                               " computer FROM runs"_s +
                                   where + u" ORDER BY started_at DESC LIMIT 200"_s,
                    store->database());
                view.setModel(&model);
            },
            isTable);
    }
};

void BM_Open(benchmark::State &state)
{
    journal();
    Window window;
    BareTable bare;
    bench::timePairs(
        state, "open 1,000,000 runs to the painted table, against a bare table of the first 200", 3,
        [&] { return window.open(); }, [&] { return bare.open(); }, {.settle = bench::settleEvents});
    bench::requireAtMost(
        "open 1,000,000 runs to the painted table, against a bare table of the first 200", 1000, "< 1 s");
}

void BM_Jump(benchmark::State &state)
{
    Window window;
    window.open();
    QScrollBar *bar = window.view()->verticalScrollBar();
    QRandomGenerator random(7);
    const std::string name = "jump of the scroll bar to a place not read yet, against a step of one row";
    bench::timePairs(
        state, name, 0,
        [&] {
            const int to = int(random.bounded(quint32(bar->maximum())));
            return bench::timeUntilPainted([&] { bar->setValue(to); }, isTable);
        },
        [&] { return bench::timeUntilPainted([&] { bar->setValue(bar->value() + 1); }, isTable); },
        {.settle = bench::settleEvents});
    bench::requireAtMost(name, 100, "< 100 ms");
}

void BM_FilterPupil(benchmark::State &state)
{
    Window window;
    window.open();
    auto *pupil = bench::control<QLineEdit>(&window.form, "PupilEdit");
    BareTable bare;
    int n = 0;
    const std::string name = "filter by a typed part of a name, against a bare table of the same filter";
    bench::timePairs(
        state, name, 3,
        [&] {
            const QString part = u"фамилия%1 "_s.arg(++n % 3000);
            return bench::timeUntilPainted(
                [&] {
                    pupil->setText(part);
                    window.form.applyFilterNow();
                },
                isTable);
        },
        [&] { return bare.open(u" WHERE pupil LIKE '%%Фамилия%1 %%'"_s.arg(n % 3000)); },
        {.settle = bench::settleEvents});
    bench::requireAtMost(name, 100, "< 100 ms");
}

void BM_FilterClass(benchmark::State &state)
{
    Window window;
    window.open();
    auto *classes = bench::control<QComboBox>(&window.form, "ClassBox");
    BareTable bare;
    int n = 0;
    const std::string name = "filter by a class, against a bare table of the same class";
    bench::timePairs(
        state, name, 3,
        [&] {
            const int index = 1 + ++n % (classes->count() - 1);
            return bench::timeUntilPainted([&] { classes->setCurrentIndex(index); }, isTable);
        },
        [&] { return bare.open(u" WHERE class_name = '%1'"_s.arg(classes->currentText())); },
        {.settle = bench::settleEvents});
    bench::requireAtMost(name, 100, "< 100 ms");
}

void BM_Memory(benchmark::State &state)
{
    for (auto _ : state) {
        Window window;
        window.open();
        bench::settleEvents();
        const long long opened = bench::residentBytes();
        QScrollBar *bar = window.view()->verticalScrollBar();
        QRandomGenerator random(11);
        for (int i = 0; i < 100; ++i) {
            bar->setValue(int(random.bounded(quint32(bar->maximum()))));
            bench::settleEvents();
        }
        const long long after = bench::residentBytes();
        bench::Figure f;
        f.name = "memory after 100 jumps, against right after opening";
        f.measured = double(after) / 1e6;
        f.baseline = double(opened) / 1e6;
        f.unit = "MB";
        f.ratio = f.baseline > 0 ? f.measured / f.baseline : 0;
        f.goal = 1.1;
        f.goalText = "≤ 1.1×";
        f.met = f.ratio <= f.goal;
        bench::record(f);
    }
}

BENCHMARK(BM_Open)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jump)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPupil)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterClass)->Iterations(14)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const bench::WindowPlatform windows(argc, argv);
    platform::Application app(argc, argv, QStringLiteral("quizjournal"));
    platform::Prompts::resetForTesting();
    const std::string title = "Journal's window over 1,000,000 runs, " + windows.name();
    return bench::runAll(argc, argv, title.c_str());
}
