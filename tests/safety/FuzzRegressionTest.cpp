// Every input the fuzzers were seeded with or ever found a fault with is
// replayed here in the ordinary build, with the same checks the fuzz targets
// apply: host state blocks and user preset files.

#include "../fuzz/ProcessorInvariants.h"
#include "SafetySupport.h"

#include <gtest/gtest.h>

namespace
{

juce::Array<juce::File> inputsUnder (std::initializer_list<juce::String> folders)
{
    juce::Array<juce::File> files;
    for (const auto& folder : folders)
        files.addArray (juce::File (folder).findChildFiles (juce::File::findFiles, false, "*"));
    files.sort();
    return files;
}

const juce::String fixtures (SAFETY_FIXTURES_DIR);
const juce::String corpus (FUZZ_CORPUS_DIR);

spoolwane::Spoolwane& prepared (spoolwane::Spoolwane& p)
{
    p.setPlayConfigDetails (2, 2, 48000.0, 64);
    p.prepareToPlay (48000.0, 64);
    return p;
}

TEST (FuzzRegression, StateBlocksLeaveTheProcessorSaneOrUntouched)
{
    const auto files = inputsUnder ({ fixtures + "/state", corpus + "/state" });
    ASSERT_GT (files.size(), 0);

    juce::AudioBuffer<float> buffer (2, 64);
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));

        spoolwane::Spoolwane p;
        EXPECT_EQ (fuzzing::checkStateInput (prepared (p), data.getData(), static_cast<int> (data.getSize()), buffer), "");
        safety::pumpMessages();
    }
}

TEST (FuzzRegression, PresetFilesLeaveTheProcessorSaneOrUntouched)
{
    const auto files = inputsUnder ({ fixtures + "/preset", corpus + "/preset" });
    ASSERT_GT (files.size(), 0);

    juce::AudioBuffer<float> buffer (2, 64);
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        spoolwane::Spoolwane p;
        EXPECT_EQ (fuzzing::checkPresetFile (prepared (p), file, buffer), "");
        safety::pumpMessages();
    }
}

} // namespace
