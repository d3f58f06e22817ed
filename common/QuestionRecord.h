#pragma once

#include "common/ShortString.h"

#include <QtGlobal>

#include <array>

namespace quiz {

// One question with its answers and their marks, as both programs hold it in memory.
// Invariant kept by every producer (reader, editor): 0 <= AnswerCount <= MaxAnswers, and
// the slots and flags from AnswerCount on are empty and 0.
struct QuestionRecord
{
    static constexpr int MaxAnswers = 11;

    ShortString QuestionText;
    qint32 AnswerCount = 0;
    std::array<ShortString, MaxAnswers> Answers{};
    // 1 right, 0 wrong; a file may hold another value, which is kept as read.
    std::array<quint8, MaxAnswers> RightFlags{};

    friend bool operator==(const QuestionRecord &, const QuestionRecord &) = default;
};

} // namespace quiz
