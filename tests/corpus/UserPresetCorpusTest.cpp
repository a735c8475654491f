// User presets 1.0.0 saved, as files in a user's documents folder: this
// build lists each under its name and category and loads every value back.

#include "CorpusFiles.h"
#include "ProcessorValues.h"

#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// The corpus's preset folder copied into a scratch home's documents, found
// the way the plug-in finds the user's own (HOME, then ~/Documents).
class UserPresetCorpus : public ::testing::TestWithParam<std::filesystem::path>
{
protected:
    void SetUp() override
    {
        const char* home = std::getenv ("HOME");
        savedHome = home != nullptr ? home : "";
        scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("corpus-home-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        const auto folder = scratch.getChildFile ("Documents/Pellam Quennet/Presets/Spoolwane");
        for (const auto& file : corpus::filesIn ("presets", ".pqpreset"))
        {
            const auto relative = std::filesystem::relative (file, corpus::root() / "presets").string();
            const auto copy = folder.getChildFile (relative);
            ASSERT_TRUE (copy.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (juce::File (file.string()).copyFileTo (copy)) << relative;
        }
        ::setenv ("HOME", scratch.getFullPathName().toRawUTF8(), 1);
        ASSERT_EQ (halden::BaseProcessor::getPresetFolder(), folder);
    }

    void TearDown() override
    {
        if (savedHome.empty())
            ::unsetenv ("HOME");
        else
            ::setenv ("HOME", savedHome.c_str(), 1);
        scratch.deleteRecursively();
    }

    std::string savedHome;
    juce::File scratch;
};

TEST_P (UserPresetCorpus, ListsAndLoadsEveryValue)
{
    const auto expected = corpus::readValues (corpus::expectationsFor (GetParam()));
    const auto relative = std::filesystem::relative (GetParam(), corpus::root() / "presets").string();
    const auto wanted = halden::BaseProcessor::getPresetFolder().getChildFile (relative);

    spoolwane::Spoolwane processor;
    const auto list = processor.listUserPresets();
    ASSERT_EQ (list.size(), corpus::filesIn ("presets", ".pqpreset").size());
    const auto entry = std::find_if (list.begin(), list.end(), [&] (const auto& e) { return e.file == wanted; });
    ASSERT_NE (entry, list.end()) << relative << " is not listed";
    ASSERT_TRUE (processor.loadUserPreset (entry->file));

    auto observed = corpus::valuesOfProcessor (processor);
    observed["name"] = entry->name.toStdString();
    observed["category"] = entry->category.toStdString();
    corpus::expectRestored (expected, observed);
    // A preset carries the sound only: the loaded one's name, nothing else.
    EXPECT_EQ (processor.getCurrentPresetName(), entry->name);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P (Saved100, UserPresetCorpus, ::testing::ValuesIn (corpus::filesIn ("presets", ".pqpreset")),
                          corpus::testName);

} // namespace
