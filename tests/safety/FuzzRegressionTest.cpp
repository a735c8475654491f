// Every input the fuzzers were seeded with or ever found a fault with is
// replayed here in the ordinary build, with the same checks the fuzz targets
// apply: host state blocks and user preset files.

#include "../fuzz/ProcessorInvariants.h"
#include "../fuzz/RenderArgsInvariants.h"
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

TEST (FuzzRegression, RenderCommandLinesGetAConsistentAnswer)
{
    const auto files = inputsUnder ({ fixtures + "/render_args", corpus + "/render_args" });
    ASSERT_GT (files.size(), 0);

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        const auto args = fuzzing::splitArguments (static_cast<const std::uint8_t*> (data.getData()), data.getSize());
        EXPECT_EQ (fuzzing::checkRenderArguments (args), "");
    }
}

// An empty word among the files ("in.wav" followed by an unset variable) was
// taken as an output name that renders nothing, and the renderer then exited
// successfully without writing anything (found by the option fuzzer).
TEST (FuzzRegression, EmptyFileNameIsAnError)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (juce::File (fixtures + "/render_args/empty-output-name").loadFileAsData (data));
    const auto args = fuzzing::splitArguments (static_cast<const std::uint8_t*> (data.getData()), data.getSize());

    const auto result = spoolwane::render::parseRenderOptions (args);
    EXPECT_FALSE (result.options.has_value());
    EXPECT_FALSE (result.error.empty());
}

// A state block whose stored length cuts a multi-byte UTF-8 character in
// half made JUCE's XML reader read past the end of its text (found by the
// state fuzzer under AddressSanitizer). Such a block does not parse, so it
// changes nothing.
TEST (FuzzRegression, StateCutInsideAUtf8CharacterChangesNothing)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (juce::File (fixtures + "/state/heap-overread-truncated-utf8.state").loadFileAsData (data));

    spoolwane::Spoolwane p;
    p.setCurrentProgram (3);
    const auto before = fuzzing::observe (p);
    p.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    EXPECT_EQ (fuzzing::compareUnchanged (before, fuzzing::observe (p)), "");
    safety::pumpMessages();
}

// A processing instruction inside an element, followed by text, sent JUCE's
// XML reader into an endless loop: a preset file or a host state could hang
// the message thread (found by the preset fuzzer). Both are refused now.
TEST (FuzzRegression, ProcessingInstructionInsideAnElementIsRefusedWithoutHanging)
{
    const juce::File file (fixtures + "/preset/hang-processing-instruction-in-content.pqpreset");
    ASSERT_TRUE (file.existsAsFile());

    spoolwane::Spoolwane p;
    p.setCurrentProgram (2);
    const auto before = fuzzing::observe (p);
    EXPECT_FALSE (p.loadUserPreset (file));
    EXPECT_EQ (fuzzing::compareUnchanged (before, fuzzing::observe (p)), "");

    // The same trap inside JUCE's binary state wrapper: magic, length, text.
    const juce::String text ("<?xml version=\"1.0\"?><PARAMS> <?pq note?>text<PARAM id=\"wow\" value=\"50\"/></PARAMS>");
    const juce::uint32 header[] = { juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (0x21324356)),
                                    juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (text.getNumBytesAsUTF8())) };
    juce::MemoryBlock wrapped (header, sizeof (header));
    wrapped.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);

    p.setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
    EXPECT_EQ (fuzzing::compareUnchanged (before, fuzzing::observe (p)), "");
    safety::pumpMessages();
}

} // namespace
