#pragma once

#include "common/TestFile.h"
#include "common/TestFileCheck.h"

#include <QString>

// A test file in words: the test as text to read, and what a check found.
namespace quiztool {

// The title, then the numbered questions with their lettered answers; with key, the right
// answers marked with a +.
QString showTest(const quiz::TestContents &test, bool key);

// One finding of a check in a sentence, without the offset.
QString describeFinding(const quiz::TestFileFinding &finding);

// The Russian form of the word for the number: one (1, 21 ...), few (2-4, 22-24 ...) or many.
QString plural(qint64 n, const QString &one, const QString &few, const QString &many);

} // namespace quiztool
