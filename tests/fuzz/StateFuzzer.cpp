// Arbitrary bytes as host state: invalid blocks change nothing, valid ones
// leave a sane processor.

#include "FuzzProcessor.h"

#include <cstddef>
#include <cstdint>

namespace
{
fuzzing::FuzzProcessor* fuzz = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::useScratchHome();
    fuzz = new fuzzing::FuzzProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return -1;

    const auto problem = fuzzing::checkStateInput (fuzz->processor, data, static_cast<int> (size), fuzz->buffer);
    if (! problem.empty())
        fuzzing::fail (problem);

    fuzz->pumpMessages();
    return 0;
}
