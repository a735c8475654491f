/*
 * Drives randomisation and the undo history through the processor's public calls and compares
 * observed values before and after. Randomisation moves normalised values by at most the random
 * amount and leaves excluded ids alone. The history holds snapshots: undo and redo step through
 * them, and the live state is compared with the latest one to decide whether there is something to
 * undo. Snapshots are matched with a tolerance, which the last tests probe directly on the trees.
 */
#include "halden/ProcessorTestSupport.h"
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

#include <thread>

using namespace halden_test;

namespace
{

// Counts delivered change messages. JUCE delivers them from the message queue and merges those
// still pending, so a test has to pump messages before reading count.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

TEST (RandomAmount, DefaultsToTheFloatNearestPointThreeAndClamps)
{
    spoolwane::Spoolwane processor;
    // The property holds a double widened from the float 0.3f, which is 0.30000001192092896.
    // Comparing it with the double 0.3 would fail.
    EXPECT_EQ ((double) processor.getValueTreeState().state["randomAmount"], 0.30000001192092896);
    EXPECT_EQ (processor.getRandomAmount(), 0.3f);

    // Each pair is the value set and the value expected back: 0.45 is in range and kept, -2 is
    // clamped to 0 and 7 to 1.
    for (const auto& [set, expected] : { std::pair { 0.45f, 0.45f }, { -2.0f, 0.0f }, { 7.0f, 1.0f } })
    {
        processor.setRandomAmount (set);
        EXPECT_FLOAT_EQ (processor.getRandomAmount(), expected) << set;
    }
    EXPECT_FALSE (processor.canUndo()) << "the amount is a preference, not an undo step";
}

TEST (Randomize, ZeroAmountChangesNothing)
{
    spoolwane::Spoolwane processor;
    // Puts a skewed parameter off its default, so a zero-amount pass that still converts and
    // rewrites values would show up in the exact comparison below.
    setPlain (processor, "time", 2.2f);
    processor.setRandomAmount (0.0f);
    const auto before = observe (processor).normalised;

    for (int i = 0; i < 20; ++i)
        processor.randomize();

    EXPECT_EQ (observe (processor).normalised, before);
}

TEST (Randomize, NeverTouchesExcludedControlsButMovesTheOthers)
{
    spoolwane::Spoolwane processor;
    processor.setRandomAmount (1.0f);
    // These three are moved off their defaults so that a randomise that resets them is caught as
    // well as one that scatters them.
    setPlain (processor, "mix", 37.0f);
    setPlain (processor, "output", -3.0f);
    setPlain (processor, "running", 0.0f);
    const auto fresh = observe (processor).normalised;

    EXPECT_FALSE (processor.isRandomizable ("output"));
    EXPECT_FALSE (processor.isRandomizable ("mix"));
    // Neither "gain" nor "volume" is one of this processor's parameters, and the query must still
    // answer false for them.
    EXPECT_FALSE (processor.isRandomizable ("gain"));
    EXPECT_FALSE (processor.isRandomizable ("volume"));
    EXPECT_TRUE (processor.isRandomizable ("wow"));

    // Movement is collected over all rounds, because a stepped control can land on its old value
    // in a single round. Forty rounds make it very unlikely that a randomisable parameter never
    // differs from its start.
    std::vector<bool> moved (fresh.size(), false);
    for (int round = 0; round < 40; ++round)
    {
        processor.randomize();
        const auto now = observe (processor).normalised;
        for (size_t i = 0; i < now.size(); ++i)
            moved[i] = moved[i] || now[i] != fresh[i];
        EXPECT_FLOAT_EQ (plain (processor, "mix"), 37.0f);
        EXPECT_NEAR (plain (processor, "output"), -3.0f, 1e-4f);
    }

    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        // Observed values are indexed in the same order as getParameters(), which is what lets
        // moved[i] be matched with the id of parameter i.
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameters[i])->getParameterID();
        if (processor.isRandomizable (id))
        {
            EXPECT_TRUE (moved[(size_t) i]) << id << " never moved at amount 1";
        }
    }
}

TEST (Randomize, NeverStopsOrStartsTheMotor)
{
    spoolwane::Spoolwane processor;
    EXPECT_FALSE (processor.isRandomizable ("running"));

    processor.setRandomAmount (1.0f);
    // Both motor states are tried: starting from only one would miss a randomise that forces the
    // switch to that same state.
    for (const float running : { 0.0f, 1.0f })
    {
        setPlain (processor, "running", running);
        for (int round = 0; round < 30; ++round)
        {
            processor.randomize();
            ASSERT_EQ (plain (processor, "running"), running) << "round " << round;
        }
    }
}

TEST (Randomize, FloatsMoveWithinTheAmountOfTheirTravel)
{
    spoolwane::Spoolwane processor;
    processor.setRandomAmount (0.25f);
    for (int round = 0; round < 30; ++round)
    {
        // Taken again in each round because the limit applies to one step, not to the total drift.
        // With amount 0.25 a value at 0.5 may land between 0.25 and 0.75, and the next round
        // measures from there.
        const auto before = observe (processor).normalised;
        processor.randomize();
        const auto after = observe (processor).normalised;
        // The limit is checked on normalised values, so skewed time follows the same rule as the
        // others. The 1e-6 allows for float rounding.
        for (auto index : { 0, 1, 3, 8 }) // wow, flutter, drive, time (skewed)
            EXPECT_LE (std::abs (after[(size_t) index] - before[(size_t) index]), 0.25f + 1e-6f) << index;
    }
}

TEST (Randomize, SectionChangesOnlyListedRandomizableIds)
{
    spoolwane::Spoolwane processor;
    processor.setRandomAmount (1.0f);
    const auto fresh = observe (processor).normalised;

    bool wowMoved = false;
    for (int round = 0; round < 20; ++round)
    {
        // The list mixes cases: wow and flutter may move, mix is excluded even when named, and an
        // unknown id must be skipped without harm.
        processor.randomizeSection ({ "wow", "flutter", "mix", "nonexistent" });
        const auto now = observe (processor).normalised;
        for (size_t i = 0; i < now.size(); ++i)
        {
            if (i != 0 && i != 1)
            {
                EXPECT_EQ (now[i], fresh[i]) << i;
            }
        }
        // Without this a section call that did nothing at all would pass the check on the other
        // parameters.
        wowMoved = wowMoved || now[0] != fresh[0];
    }
    EXPECT_TRUE (wowMoved);
}

TEST (Randomize, ProductExclusionsAdd)
{
    spoolwane::Spoolwane processor;
    processor.addRandomizeExclusions ({ "wow", "drive" });
    processor.setRandomAmount (1.0f);
    for (int round = 0; round < 10; ++round)
        processor.randomize();
    // Nothing else in this test sets wow or drive, so 15 and 30 are their defaults and prove that
    // neither was touched.
    EXPECT_FLOAT_EQ (plain (processor, "wow"), 15.0f);
    EXPECT_FLOAT_EQ (plain (processor, "drive"), 30.0f);
}

//==============================================================================
TEST (History, OneUndoPerActionAndRedoReturns)
{
    spoolwane::Spoolwane processor;
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());

    const auto fresh = observe (processor).normalised;
    // One action must leave exactly two states to step between: one undo reaches the fresh state
    // and exhausts undo, one redo reaches the randomised state and exhausts redo.
    processor.randomize();
    const auto randomized = observe (processor).normalised;
    ASSERT_NE (randomized, fresh);
    EXPECT_TRUE (processor.canUndo());

    processor.undo();
    EXPECT_TRUE (sameValues (observe (processor).normalised, fresh));
    EXPECT_FALSE (processor.canUndo());
    EXPECT_TRUE (processor.canRedo());

    processor.redo();
    EXPECT_TRUE (sameValues (observe (processor).normalised, randomized));
    EXPECT_FALSE (processor.canRedo());
}

TEST (History, KeepsTheLatestHundredStates)
{
    spoolwane::Spoolwane processor;
    std::vector<std::vector<float>> states;
    for (int i = 0; i < 150; ++i)
    {
        processor.randomize();
        states.push_back (observe (processor).normalised);
    }

    int undos = 0;
    // The bound of 1000 ends the test if canUndo never turns false.
    while (processor.canUndo() && undos < 1000)
    {
        processor.undo();
        ++undos;
    }
    // A hundred kept states have 99 steps between them, because the newest is where the walk
    // starts.
    EXPECT_EQ (undos, 99);
    // Entries: the state after randomization 51 (index 50) up to 150.
    EXPECT_TRUE (sameValues (observe (processor).normalised, states[50]));
}

TEST (History, UnrecordedAutomationIsRecordedByUndo)
{
    spoolwane::Spoolwane processor;
    processor.randomize();
    const float recordedWow = plain (processor, "wow");
    setPlain (processor, "wow", 88.0f); // as host automation would, nothing records it

    ASSERT_TRUE (processor.canUndo());
    // The live 88 differs from the newest recorded state, so undo has to store it before stepping
    // back. Otherwise the redo below would have nothing to return to.
    processor.undo();
    EXPECT_FLOAT_EQ (plain (processor, "wow"), recordedWow);
    ASSERT_TRUE (processor.canRedo());
    processor.redo();
    EXPECT_FLOAT_EQ (plain (processor, "wow"), 88.0f);
}

TEST (History, TinyDifferencesAreNoStep)
{
    spoolwane::Spoolwane processor;
    setPlain (processor, "output", 0.0f);
    processor.pushHistory();
    setPlain (processor, "output", 0.000004f); // below 1e-5 of max(|v|, 1)
    EXPECT_FALSE (processor.canUndo());
    // This is ten times the tolerance of 1e-5. canUndo turns true without another push, so it
    // compares the live state with the last recorded one.
    setPlain (processor, "output", 0.0001f);
    EXPECT_TRUE (processor.canUndo());
}

TEST (History, PushFromAnotherThreadRecordsNothing)
{
    spoolwane::Spoolwane processor;
    // Joining at once makes sure the foreign push has finished before the state is changed, so the
    // result does not depend on timing.
    std::thread ([&processor] { processor.pushHistory(); }).join();
    setPlain (processor, "wow", 50.0f);
    EXPECT_FALSE (processor.canUndo()) << "nothing was recorded to undo to";

    // The same call from the test's own thread does record, which shows that the calling thread
    // made the difference.
    processor.pushHistory();
    setPlain (processor, "wow", 60.0f);
    EXPECT_TRUE (processor.canUndo());
}

TEST (History, UndoAndRedoAtTheEndsStillNotify)
{
    spoolwane::Spoolwane processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);
    const auto before = observe (processor);

    processor.undo();
    // Pumping between the two calls keeps their messages apart. Left pending together, they would
    // merge and the final count would be 1.
    pumpMessages();
    EXPECT_EQ (counter.count, 1);
    processor.redo();
    pumpMessages();
    EXPECT_EQ (counter.count, 2);
    EXPECT_EQ (observe (processor).normalised, before.normalised);

    processor.removeChangeListener (&counter);
}

TEST (History, VaryRangeEditsAreUndoneThroughPushHistory)
{
    spoolwane::Spoolwane processor;
    const int wow = processor.findVaryIndex ("wow");
    // One push before the edit and one after give two entries, with amounts 0 and 0.25, for undo
    // and redo to move between.
    processor.pushHistory();
    processor.setVaryAmount (wow, 0.25f);
    processor.pushHistory();

    processor.undo();
    EXPECT_EQ (processor.getVaryAmount (wow), 0.0f);
    processor.redo();
    EXPECT_FLOAT_EQ (processor.getVaryAmount (wow), 0.25f);
}

//==============================================================================
struct MatchCase
{
    // Becomes the test name, so it may contain only letters, digits and underscores.
    const char* label;
    double a, b;
    bool match;
};

class SnapshotValueTolerance : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P (SnapshotValueTolerance, ComparesRelativeToMagnitudeOrOne)
{
    spoolwane::Spoolwane processor;
    auto a = processor.makeSnapshot();
    // A ValueTree is a shared reference, so without createCopy both edits would land in the same
    // tree and the two sides would always match.
    auto b = a.createCopy();
    a.getChildWithProperty ("id", "wow").setProperty ("value", GetParam().a, nullptr);
    b.getChildWithProperty ("id", "wow").setProperty ("value", GetParam().b, nullptr);
    EXPECT_EQ (halden::BaseProcessor::snapshotsMatch (a, b), GetParam().match);
}

// The allowed difference is 1e-5 times the larger of the magnitude and 1. At 1000 that is 0.01, so
// 0.009 matches and 0.011 does not. Near 0 the floor of 1 applies, so 0.000009 matches and
// 0.000011 does not.
INSTANTIATE_TEST_SUITE_P (
    History, SnapshotValueTolerance,
    ::testing::Values (MatchCase { "equal", 15.0, 15.0, true }, MatchCase { "withinRelative", 1000.0, 1000.009, true },
                       MatchCase { "beyondRelative", 1000.0, 1000.011, false },
                       MatchCase { "smallWithinOne", 0.0, 0.000009, true }, MatchCase { "smallBeyond", 0.0, 0.000011, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.label); });

TEST (History, SnapshotsDifferInVaryExtraOrParameterCount)
{
    spoolwane::Spoolwane processor;
    const auto base = processor.makeSnapshot();
    EXPECT_TRUE (halden::BaseProcessor::snapshotsMatch (base, processor.makeSnapshot()));
    // Snapshots leave out the random amount and the preset name, so undo cannot bring either of
    // them back.
    EXPECT_FALSE (base.hasProperty ("randomAmount"));
    EXPECT_FALSE (base.hasProperty ("presetName"));

    processor.setVaryRate (3);
    EXPECT_FALSE (halden::BaseProcessor::snapshotsMatch (base, processor.makeSnapshot()));

    auto fewer = base.createCopy();
    fewer.removeChild (fewer.getChildWithProperty ("id", "mix"), nullptr);
    EXPECT_FALSE (halden::BaseProcessor::snapshotsMatch (base, fewer));
    // Tried in both directions, since a comparison that only walks the children of its first
    // argument would miss an extra one in the second.
    EXPECT_FALSE (halden::BaseProcessor::snapshotsMatch (fewer, base));

    auto noExtra = base.createCopy();
    noExtra.removeChild (noExtra.getChildWithName ("EXTRA"), nullptr);
    EXPECT_FALSE (halden::BaseProcessor::snapshotsMatch (base, noExtra));

    auto rootChanged = base.createCopy();
    // Root properties do not take part in the match, so a change of program number alone is not an
    // undo step.
    rootChanged.setProperty ("preset", 4, nullptr);
    EXPECT_TRUE (halden::BaseProcessor::snapshotsMatch (base, rootChanged));
}

} // namespace
