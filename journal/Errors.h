#pragma once

#include "platform/core/Errors.h"

namespace journal {

// Whatever keeps the journal from opening, reading or taking a result: its message is Russian
// and whole, fit for a message box or the command line, and never holds a password.
class JournalError : public platform::Error
{
public:
    using platform::Error::Error;
};

} // namespace journal
