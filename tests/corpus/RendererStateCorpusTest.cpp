// Every state block of the corpus (the host's and the renderer's own) given
// to the built renderer with --state: the state it then saves holds every
// listed value.

#include "CorpusFiles.h"
#include "RunProcess.h"
#include "StateTreeValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#ifndef SPOOLWANE_RENDER_EXE
#error "SPOOLWANE_RENDER_EXE must name the built renderer"
#endif

namespace
{

// The host's blocks first, then the renderer's own.
std::vector<std::filesystem::path> stateBlocks()
{
    auto blocks = corpus::filesIn ("host", ".state");
    const auto rendered = corpus::filesIn ("renderer", ".state");
    blocks.insert (blocks.end(), rendered.begin(), rendered.end());
    return blocks;
}

class RendererStateCorpus : public ::testing::TestWithParam<std::filesystem::path>
{
protected:
    // Runs after a failed ASSERT too, so a stopped test leaves no file behind.
    void TearDown() override { saved.deleteFile(); }

    // Must stay above `saved`, which is initialised from it. JUCE picks a free name without
    // creating the file.
    juce::TemporaryFile temporary { ".state" };
    juce::File saved = temporary.getFile();
};

TEST_P (RendererStateCorpus, LoadsEveryValue)
{
    const auto expected = corpus::readValues (corpus::expectationsFor (GetParam()));
    const auto result = runProcess (SPOOLWANE_RENDER_EXE,
                                    { "--state", GetParam().string(), "--save-state", saved.getFullPathName().toStdString() });
    // A failed run stops here with the renderer's error text, rather than later as an unreadable
    // file.
    ASSERT_EQ (result.exitCode, 0) << result.err;

    juce::MemoryBlock block;
    ASSERT_TRUE (saved.loadFileAsData (block));
    // Null unless the data starts with the header JUCE writes before such XML.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr) << "the renderer saved no state block";
    corpus::expectRestored (expected, corpus::valuesOfStateTree (juce::ValueTree::fromXml (*xml)));
}

// The folder is part of each name (host/default.state becomes host_default), so equal file names
// in the two folders don't clash.
INSTANTIATE_TEST_SUITE_P (Saved100, RendererStateCorpus, ::testing::ValuesIn (stateBlocks()),
                          corpus::testName);

} // namespace
