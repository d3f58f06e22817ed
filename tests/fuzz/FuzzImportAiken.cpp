// Arbitrary bytes as an Aiken file; the checks are in FuzzImport.h.
#include "FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzimport::checkImport(quiztool::AikenFormat, data, size);
}
