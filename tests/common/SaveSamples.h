#pragma once

// The tests that the save tests write, the same in the test and in the process it starts to
// save as another user, and the bytes each must come out as.

#include "common/TestFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>

namespace savesamples {

inline QList<quiz::QuestionRecord> questions(int count)
{
    QList<quiz::QuestionRecord> list;
    for (int i = 0; i < count; ++i) {
        quiz::QuestionRecord r;
        r.QuestionText = QStringLiteral("Вопрос номер %1").arg(i);
        r.AnswerCount = 2;
        r.Answers[0] = QStringLiteral("да");
        r.Answers[1] = QStringLiteral("нет");
        r.RightFlags[0] = 1;
        list.append(r);
    }
    return list;
}

// The whole file of a test with this title and that many questions, made in memory.
inline QByteArray image(const QString &title, int count)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    quiz::WriteTestFile(buffer, title, questions(count));
    return buffer.data();
}

} // namespace savesamples
