// Arbitrary bytes as a user preset file: unparsable files are refused and
// change nothing, parsable ones load and leave a sane processor.

#include "FuzzProcessor.h"

#include <cstddef>
#include <cstdint>

namespace
{
fuzzing::FuzzProcessor* fuzz = nullptr;
juce::File presetFile;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::useScratchHome();
    fuzz = new fuzzing::FuzzProcessor();
    presetFile = fuzz->scratch.getChildFile ("Fuzzed Preset.pqpreset");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return -1;

    if (! presetFile.replaceWithData (data, size))
        fuzzing::fail ("could not write the preset file");

    const auto problem = fuzzing::checkPresetFile (fuzz->processor, presetFile, fuzz->buffer);
    if (! problem.empty())
        fuzzing::fail (problem);

    fuzz->pumpMessages();
    return 0;
}
