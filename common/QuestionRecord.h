#pragma once

#include "common/ShortString.h"

#include <QtGlobal>

#include <algorithm>
#include <array>

namespace quiz {

// One question with its answers and their marks, as both programs hold it in memory: the
// fields of its 3088-byte file image. Only the first answersInUse() slots and flags have
// meaning: AnswerCount kept to 0..MaxAnswers. The editor stores counts within that; a record
// read from a file keeps the count the file has, which the writer writes kept to 0..11. The
// slots and flags beyond it and the spare byte carry nothing; they keep what a file held so
// that an unchanged test is written back byte for byte.
struct QuestionRecord
{
    static constexpr int MaxAnswers = 11;

    ShortString QuestionText;
    qint32 AnswerCount;
    std::array<ShortString, MaxAnswers> Answers;
    // 1 right, 0 wrong; a file may hold another value, which is kept as read.
    std::array<quint8, MaxAnswers> RightFlags;
    quint8 Spare;

    // An empty question: every byte zero.
    QuestionRecord() : QuestionText(), AnswerCount(0), Answers(), RightFlags(), Spare(0) {}
    // Bytes left as they are, for a read to fill (see ForOverwrite).
    explicit QuestionRecord(ForOverwrite);

    // A count as a record may hold it: below 0 none, above MaxAnswers all the slots.
    static constexpr qint32 clampedAnswerCount(qint32 count) { return std::clamp<qint32>(count, 0, MaxAnswers); }
    // How many answer slots are in use, whatever AnswerCount says: the slots are never read past.
    int answersInUse() const { return clampedAnswerCount(AnswerCount); }

    // Equal questions: the text, the answers in use and their flags.
    friend bool operator==(const QuestionRecord &a, const QuestionRecord &b)
    {
        if (!(a.QuestionText == b.QuestionText) || a.answersInUse() != b.answersInUse())
            return false;
        for (int i = 0; i < a.answersInUse(); ++i) {
            const auto slot = std::size_t(i);
            if (!(a.Answers[slot] == b.Answers[slot]) || a.RightFlags[slot] != b.RightFlags[slot])
                return false;
        }
        return true;
    }
};

static_assert(sizeof(QuestionRecord) == 3088, "a record is its file image");

} // namespace quiz
