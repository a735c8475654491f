/*
 * Loads programs by index and compares the resulting parameters and vary settings with a table of
 * expected values. The parameterised test first pushes the processor away from its defaults, loads
 * one row, then reads thirteen parameters back, so a value left over from before the load fails
 * it. Other tests take the same scrambled start through indices outside the table and through one
 * undo. The last test counts host notifications, which needs the message queue pumped before the
 * count is read.
 */
#include "halden/ProcessorTestSupport.h"
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

#include <map>

using namespace halden_test;

namespace
{

// These ids need a matching entry in kDefaults, because the load test calls at() on that map,
// which throws for a missing key.
const char* const kIds[] = { "wow",  "flutter", "dropout", "drive", "profile", "width", "noise",
                             "running", "time", "bias", "crush", "mix", "output" };
// Plain values as plain() returns them, not normalised ones: width 100 is its full number, and
// running 1 means on.
const std::map<std::string, float> kDefaults = { { "wow", 15 },  { "flutter", 10 }, { "dropout", 0 }, { "drive", 30 },
                                                 { "profile", 0 }, { "width", 100 }, { "noise", 15 },  { "running", 1 },
                                                 { "time", 1.5f }, { "bias", 15 },   { "crush", 0 },   { "mix", 100 },
                                                 { "output", 0 } };

struct ProgramRow
{
    // Passed to setCurrentProgram and also used to build the test name, so two rows must not share
    // an index.
    int index;
    const char* name;
    std::map<std::string, float> values; // everything else is at its default
};

// A row lists only what its program sets. "Init" has an empty map, so its load must bring all
// thirteen parameters to their defaults. Listing a value equal to the default, such as drive 30 in
// row 1, is harmless because both lookups give the same number.
const ProgramRow kPrograms[] = {
    { 0, "Init", {} },
    { 1, "Sunday Cassette", { { "profile", 0 }, { "wow", 18 }, { "flutter", 14 }, { "drive", 30 }, { "noise", 20 }, { "width", 90 } } },
    { 2, "Chrome Glow", { { "profile", 1 }, { "wow", 7 }, { "flutter", 8 }, { "drive", 42 }, { "noise", 10 } } },
    { 3, "Bedroom Four-Track",
      { { "profile", 2 }, { "wow", 14 }, { "flutter", 20 }, { "drive", 55 }, { "noise", 30 }, { "dropout", 8 }, { "width", 80 } } },
    { 4, "Hi-Fi Haze", { { "profile", 3 }, { "wow", 12 }, { "flutter", 6 }, { "drive", 22 }, { "noise", 12 } } },
    { 5, "Rewound VHS",
      { { "profile", 4 }, { "wow", 35 }, { "flutter", 25 }, { "drive", 35 }, { "noise", 45 }, { "dropout", 25 }, { "width", 55 } } },
    { 6, "Studio Reel", { { "profile", 5 }, { "wow", 4 }, { "flutter", 4 }, { "drive", 48 }, { "noise", 6 }, { "bias", 8 } } },
    { 7, "Pocket Memo",
      { { "profile", 6 }, { "wow", 30 }, { "flutter", 45 }, { "drive", 50 }, { "noise", 50 }, { "dropout", 30 }, { "width", 0 } } },
    { 8, "Block Party 86", { { "profile", 7 }, { "wow", 20 }, { "flutter", 18 }, { "drive", 62 }, { "noise", 25 }, { "width", 70 } } },
    { 9, "Chewed Tape",
      { { "profile", 0 }, { "wow", 60 }, { "flutter", 70 }, { "drive", 50 }, { "noise", 35 }, { "dropout", 85 }, { "bias", 45 }, { "crush", 15 } } },
};

// Starts each load from settings no program uses, so a value that a load
// forgot to reset shows.
void scramble (spoolwane::Spoolwane& processor)
{
    setPlain (processor, "wow", 99.0f);
    setPlain (processor, "width", 33.0f);
    setPlain (processor, "time", 4.5f);
    setPlain (processor, "mix", 12.0f);
    setPlain (processor, "output", -20.0f);
    setPlain (processor, "running", 0.0f);
    setPlain (processor, "crush", 70.0f);
    setPlain (processor, "profile", 3.0f);
    // A load is expected to leave amounts at 0 and the rate at 13, so both must start elsewhere;
    // otherwise a load that ignored vary would still pass.
    processor.setVaryAmount (processor.findVaryIndex ("flutter"), 0.4f);
    processor.setVaryRate (2);
}

class ProgramLoad : public ::testing::TestWithParam<ProgramRow>
{
};

// Runs once per row of kPrograms on a fresh processor, so no row depends on the one loaded before
// it.
TEST_P (ProgramLoad, SetsListedValuesResetsTheRestAndClearsVary)
{
    const auto& row = GetParam();
    spoolwane::Spoolwane processor;
    scramble (processor);

    processor.setCurrentProgram (row.index);

    EXPECT_EQ (processor.getProgramName (row.index), row.name);
    EXPECT_EQ (processor.getCurrentProgram(), row.index);
    EXPECT_EQ (processor.getCurrentPresetName(), row.name);
    for (const auto* id : kIds)
    {
        SCOPED_TRACE (id);
        const auto listed = row.values.find (id);
        // The row's value wins and kDefaults fills the gaps. For program 1, width is found and
        // must be 90, while mix is not listed and must be 100. The tolerance absorbs float
        // rounding.
        EXPECT_NEAR (plain (processor, id), listed != row.values.end() ? listed->second : kDefaults.at (id), 1e-4f);
    }
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (processor.getVaryAmount (i), 0.0f);
    // This 13 is the index of the default rate, not the number of vary slots the loop above walks
    // through.
    EXPECT_EQ (processor.getVaryRate(), 13);
}

// Test names may hold only letters, digits and underscores and must be unique, so the index is
// used rather than a name such as "Bedroom Four-Track".
INSTANTIATE_TEST_SUITE_P (Programs, ProgramLoad, ::testing::ValuesIn (kPrograms),
                          [] (const auto& testInfo) { return "Program" + std::to_string (testInfo.param.index); });

// Valid indices run from 0 to 9. 10 is the first one past the end, and the smallest int covers the
// far negative side; these must give an empty name rather than read outside the table.
TEST (Programs, CountAndNamesOutOfRange)
{
    spoolwane::Spoolwane processor;
    EXPECT_EQ (processor.getNumPrograms(), 10);
    EXPECT_EQ (processor.getProgramName (10), "");
    EXPECT_EQ (processor.getProgramName (-1), "");
    EXPECT_EQ (processor.getProgramName (std::numeric_limits<int>::min()), "");
}

TEST (Programs, OutOfRangeLoadsChangeNothing)
{
    spoolwane::Spoolwane processor;
    scramble (processor);
    // The observation includes program, preset name and undo availability, so a refused load may
    // not leave a history step behind either.
    const auto before = observe (processor);
    for (int index : { -1, 10, std::numeric_limits<int>::max() })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (observe (processor), before) << index;
    }
}

TEST (Programs, LaterProgramResetsWhatItDoesNotList)
{
    spoolwane::Spoolwane processor;
    processor.setCurrentProgram (1); // "Sunday Cassette" sets width 90
    // Without this check the last expectation could pass simply because program 1 never moved
    // width from its default of 100.
    ASSERT_FLOAT_EQ (plain (processor, "width"), 90.0f);
    processor.setCurrentProgram (2); // "Chrome Glow" does not list width
    EXPECT_FLOAT_EQ (plain (processor, "width"), 100.0f);
}

TEST (Programs, OneUndoBringsParametersAndVaryBack)
{
    spoolwane::Spoolwane processor;
    scramble (processor);
    const auto before = observe (processor);

    // Program 9 changes many parameters and clears vary in one call. A single undo has to reverse
    // all of it, so the load may not be recorded as several steps.
    processor.setCurrentProgram (9);
    ASSERT_TRUE (processor.canUndo());
    processor.undo();

    const auto after = observe (processor);
    EXPECT_TRUE (sameValues (after.normalised, before.normalised));
    EXPECT_EQ (after.varyAmounts, before.varyAmounts);
    EXPECT_EQ (after.varyRate, before.varyRate);
    // Undo restores the sound, not which program was last chosen.
    EXPECT_EQ (after.program, 9);
    EXPECT_EQ (after.presetName, "Chewed Tape");
}

// Counts program announcements only. The other callback is pure virtual in JUCE and has to be
// overridden even though it does nothing here.
struct ProgramChangeListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // The same callback also reports latency and parameter info changes, which must not be
        // counted.
        if (details.programChanged)
            ++programChanges;
    }
    int programChanges = 0;
};

// Every program the user loads in the editor is announced, also the same one
// twice; a program the host picked itself is not announced back to it.
TEST (Programs, HostIsToldAboutEveryLoadFromTheEditorButNotOfItsOwn)
{
    spoolwane::Spoolwane processor;
    ProgramChangeListener listener;
    processor.addListener (&listener);

    // Expected count: the two loads of program 3 give 2, index 11 is out of range and adds none,
    // and program 5 arrives by the host's route and adds none.
    processor.loadProgramFromEditor (3);
    processor.loadProgramFromEditor (3);
    processor.loadProgramFromEditor (11);
    processor.setCurrentProgram (5);
    pumpMessages();

    // The listener is destroyed before the processor, so it has to be detached first or the
    // processor would keep a dangling pointer.
    processor.removeListener (&listener);
    EXPECT_EQ (listener.programChanges, 2);
    // Shows that the host's own load did take effect, so its silence is not the result of a load
    // that was ignored.
    EXPECT_EQ (processor.getCurrentProgram(), 5);
}

} // namespace
