#include "common/QuestionRecord.h"

#include <cstddef>
#include <utility>

namespace quiz {
namespace {

template <std::size_t... I>
std::array<ShortString, QuestionRecord::MaxAnswers> answersForOverwrite(std::index_sequence<I...>)
{
    return {{(static_cast<void>(I), ShortString(forOverwrite))...}};
}

} // namespace

// Out of line, apart from the reader, so that no caller sees the bytes it leaves: a list that
// makes room for such records never copies them before the read has filled them.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): the read fills every byte
QuestionRecord::QuestionRecord(ForOverwrite)
    : QuestionText(forOverwrite)
    , Answers(answersForOverwrite(std::make_index_sequence<MaxAnswers>{}))
{
}

} // namespace quiz
