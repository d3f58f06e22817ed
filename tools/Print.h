#pragma once

#include "common/TestFile.h"

#include <QList>
#include <QString>

class QIODevice;

// A test on paper: A4 pages of PDF through Qt's own PDF writer. Needs a QGuiApplication (the
// command sets up one without windows).
namespace quiztool {

// The most variants one print makes: a class is rarely larger.
inline constexpr int MaxVariants = 30;

struct PrintOptions
{
    // The right answers of every question on pages of their own at the end.
    bool key = false;
    // 0 for the test as it stands; 2 to MaxVariants for as many variants, each with the
    // questions and their answers in an order of its own.
    int variants = 0;
    // The orders of the variants follow from it alone.
    quint64 seed = 0;
};

// The order of one variant: the test's question at each place, and for each place the
// question's answer under each letter.
struct VariantOrder
{
    QList<int> questions;
    QList<QList<int>> answers;
};

// The orders of the given number of variants of the test, the same for the same seed on every
// system (the shuffle and the generator are fully specified).
QList<VariantOrder> variantOrders(const quiz::TestContents &test, int variants, quint64 seed);

// Where everything went, for the tests of the layout.
struct PrintedPages
{
    int pageCount = 0;
    // The page (from 0) on which each printed question begins, and whether it goes on to the
    // next; the variants one after the other.
    QList<int> questionPage;
    QList<bool> questionSplit;
    // The page on which the answers begin, or -1 without them.
    int keyPage = -1;
    // The first page of each variant and of its answers (one entry without variants).
    QList<int> variantPage;
    QList<int> variantKeyPage;
    // The order of each variant (one that keeps the test's order without variants), and the
    // key of each, a line per question such as "3. б, г".
    QList<VariantOrder> orders;
    QList<QStringList> keys;
    // What the first page of each variant (or of the test) says above the questions: the
    // title, «Вариант k», then the lines the pupil fills in.
    QList<QStringList> headings;
    // The family of the font the texts were set in.
    QString fontFamily;
};

// Each variant (or the test) from a new page: the title (with «Вариант k»), lines for the
// pupil's name, class and date, the numbered questions with an empty box before each answer,
// page numbers, and a question moved whole to the next page when it does not fit on this one
// but fits on a page; with a key, the right answers of each variant on pages of their own at
// the end, with the seed that prints the same variants again. Returns nullopt when the PDF
// could not be written to the device.
std::optional<PrintedPages> printTest(const quiz::TestContents &test, const PrintOptions &options, QIODevice &out);

} // namespace quiztool
