#pragma once

#include "common/TestFile.h"

#include <QList>
#include <QString>

class QIODevice;

// A test on paper: A4 pages of PDF through Qt's own PDF writer. Needs a QGuiApplication (the
// command sets up an offscreen one).
namespace quiztool {

// Where everything went, for the tests of the layout.
struct PrintedPages
{
    int pageCount = 0;
    // The page (from 0) on which each question begins, and whether it goes on to the next.
    QList<int> questionPage;
    QList<bool> questionSplit;
    // The page on which the answers begin, or -1 without them.
    int keyPage = -1;
    // The family of the font the texts were set in.
    QString fontFamily;
};

// The title, the numbered questions with an empty box before each answer, page numbers, and a
// question moved whole to the next page when it does not fit on this one but fits on a page;
// with key, the right answers of every question on pages of their own at the end. Returns
// nullopt when the PDF could not be written to the device.
std::optional<PrintedPages> printTest(const quiz::TestContents &test, bool key, QIODevice &out);

} // namespace quiztool
