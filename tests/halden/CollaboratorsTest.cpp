// The processor base's collaborators, each on its own: no product, and for
// the state a processor that only hosts the parameters.

#include "ProcessorTestSupport.h"
#include "halden/ParameterBuilders.h"
#include "halden/ProcessorConstants.h"
#include "halden/ProgramList.h"
#include "halden/Randomizer.h"
#include "halden/SafeXml.h"
#include "halden/StateStore.h"
#include "halden/UndoHistory.h"
#include "halden/VaryModulator.h"
#include "halden/XorShift32.h"
#include "support/NullProcessor.h"

#include <gtest/gtest.h>

using namespace halden_test;

namespace
{

//==============================================================================
TEST (XorShift32, FollowsMarsaglias13_17_5Sequence)
{
    // The published first outputs of xorshift32 from seed 1.
    halden::XorShift32 random (1);
    // Tracing seed 1: the shift left by 13 gives 8193, the shift right by 17 adds nothing because
    // 8193 is below 2^17, and the shift left by 5 mixes in 262176, which makes 270369.
    EXPECT_EQ (random.next(), 270369u);
    EXPECT_EQ (random.next(), 67634689u);
    EXPECT_EQ (random.next(), 2647435461u);
}

TEST (XorShift32, ZeroSeedIsReplacedAndDrawsStayInRange)
{
    // Xorshift maps zero to zero, so a generator that kept a zero seed would return zero on each
    // draw. The fallback seed has to be in place before the first call to next().
    halden::XorShift32 zero (0);
    EXPECT_EQ (zero.getState(), halden::XorShift32::kFallbackSeed);
    EXPECT_NE (zero.next(), 0u);

    halden::XorShift32 random (12345);
    for (int i = 0; i < 10000; ++i)
    {
        // The copy is taken before the draw, so the twin starts from the same state and repeats
        // it. A unipolar 0.25 must come back as a bipolar -0.5, compared exactly.
        const auto copy = random;
        const float u = random.nextUnipolar();
        auto twin = copy;
        const float b = twin.nextBipolar();
        ASSERT_GE (u, 0.0f);
        ASSERT_LT (u, 1.0f);
        ASSERT_EQ (b, 2.0f * u - 1.0f) << "one draw, two scales";
    }
}

//==============================================================================
std::vector<std::unique_ptr<juce::RangedAudioParameter>> makeParameters()
{
    // The tests address these by position: 0 level, 1 mode, 2 on, 3 output. Adding a parameter
    // anywhere but at the end would shift the indices they use.
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
    list.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "Level",
                                                                 juce::NormalisableRange<float> (0.0f, 100.0f), 50.0f));
    list.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                                  juce::StringArray { "A", "B", "C" }, 0));
    list.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "on", 1 }, "On", true));
    list.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "output", 1 }, "Output",
                                                                 juce::NormalisableRange<float> (-24.0f, 12.0f), 0.0f));
    return list;
}

std::vector<juce::RangedAudioParameter*> pointers (const std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list)
{
    // The raw pointers keep the order of the owning list and own nothing, so that list has to
    // outlive the result.
    std::vector<juce::RangedAudioParameter*> result;
    for (const auto& p : list)
        result.push_back (p.get());
    return result;
}

float plainOf (const juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}

TEST (ProgramList, InitComesFirstAndProgramsResetWhatTheyDoNotName)
{
    // Only "Loud" is passed in, yet the size is 2, because "Init" takes index 0 and pushes the
    // given programs up by one. Names outside 0 to 1 come back empty instead of failing.
    const halden::ProgramList programs ({ { "Loud", { { "level", 90.0f }, { "mode", 2.0f } } } });
    ASSERT_EQ (programs.size(), 2);
    EXPECT_EQ (programs.getName (0), "Init");
    EXPECT_EQ (programs.getName (1), "Loud");
    EXPECT_EQ (programs.getName (2), "");
    EXPECT_EQ (programs.getName (-1), "");

    auto owned = makeParameters();
    auto list = pointers (owned);
    // Both controls are moved off their defaults and neither is named by "Loud": the switch goes
    // from on to off, the output from 0 to 12. Without this the reset checks below would pass even
    // if apply() skipped unnamed controls.
    owned[2]->setValueNotifyingHost (0.0f);
    owned[3]->setValueNotifyingHost (1.0f);

    programs.apply (1, list, true);
    EXPECT_FLOAT_EQ (plainOf (*owned[0]), 90.0f);
    EXPECT_FLOAT_EQ (plainOf (*owned[1]), 2.0f);
    EXPECT_EQ (owned[2]->getValue(), 1.0f) << "unnamed: back to its default";
    EXPECT_FLOAT_EQ (plainOf (*owned[3]), 0.0f) << "unnamed: back to its default";

    // Init names nothing, so applying it is a full reset: level falls from 90 to 50 and mode from
    // 2 to 0.
    programs.apply (0, list, false);
    EXPECT_FLOAT_EQ (plainOf (*owned[0]), 50.0f);
    EXPECT_FLOAT_EQ (plainOf (*owned[1]), 0.0f);
}

// The user's program load is a gesture per control (hosts record it); the
// host's own is bare values.
TEST (ProgramList, GesturesOnlyWhenAsked)
{
    struct GestureCount : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++values; }
        // Counts only the start of a gesture, so a begin and end pair adds one.
        void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
        int values = 0, gestures = 0;
    };

    const halden::ProgramList programs ({ { "Loud", { { "level", 90.0f } } } });
    auto owned = makeParameters();
    auto list = pointers (owned);
    GestureCount count;
    for (auto& parameter : owned)
        parameter->addListener (&count);

    for (const bool asGestures : { false, true })
    {
        SCOPED_TRACE (asGestures ? "as gestures" : "bare");
        count.values = count.gestures = 0;
        // The program names level alone, but each of the four parameters must report one value.
        // That holds in the second round too, where the controls already sit at their targets.
        programs.apply (1, list, asGestures);
        EXPECT_EQ (count.values, (int) owned.size());
        EXPECT_EQ (count.gestures, asGestures ? (int) owned.size() : 0);
    }

    // The parameters hold raw listener pointers, and count is destroyed before owned because it
    // was declared later.
    for (auto& parameter : owned)
        parameter->removeListener (&count);
}

TEST (Randomizer, LeavesExcludedAndUnlistedControlsAlone)
{
    auto owned = makeParameters();
    auto list = pointers (owned);
    halden::Randomizer randomizer;
    // Output and mix are excluded before anything is added. The question is answered from the ID
    // alone: no parameter called "mix" exists in this list.
    EXPECT_FALSE (randomizer.isRandomizable ("output"));
    EXPECT_FALSE (randomizer.isRandomizable ("mix"));
    EXPECT_TRUE (randomizer.isRandomizable ("level"));
    randomizer.addExclusions ({ "on" });
    EXPECT_FALSE (randomizer.isRandomizable ("on"));

    // Runs at once and keeps the starting normalised values, which the later checks compare
    // against by index.
    const auto before = [&] {
        std::vector<float> values;
        for (auto* p : list)
            values.push_back (p->getValue());
        return values;
    }();

    randomizer.randomize (list, 0.0f);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ (list[i]->getValue(), before[i]) << "amount 0 moves nothing";

    // The filter names "on" and "output" as well, to show that an exclusion wins over being
    // listed. Level is left out, so it must stay put although it is randomizable.
    const juce::StringArray onlyMode { "mode", "on", "output" };
    for (int round = 0; round < 50; ++round)
        randomizer.randomize (list, 1.0f, &onlyMode);
    EXPECT_EQ (owned[0]->getValue(), before[0]) << "not listed";
    EXPECT_EQ (owned[2]->getValue(), before[2]) << "excluded";
    EXPECT_EQ (owned[3]->getValue(), before[3]) << "excluded";
    // A single draw could land on the starting value, so up to 50 are allowed and the loop ends at
    // the first change.
    for (int round = 0; round < 50 && owned[0]->getValue() == before[0]; ++round)
        randomizer.randomize (list, 1.0f);
    EXPECT_NE (owned[0]->getValue(), before[0]);
}

//==============================================================================
// The state collaborators built around a processor that only hosts parameters.
struct StateRig
{
    StateRig()
    {
        // The value tree state adds its parameters to the host while it is constructed, so they
        // exist by the time this body runs. The list must be filled before bind() receives it.
        for (auto* p : host.getParameters())
            ranged.push_back (dynamic_cast<juce::RangedAudioParameter*> (p));
        vary.bind (ranged, apvts);
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        halden::addFloat (l, "level", "Level", 0.0f, 100.0f, 50.0f, "%");
        halden::addChoice (l, "mode", "Mode", { "A", "B", "C" }, 0);
        return l;
    }

    void setLevel (float plainValue) { ranged[0]->setValueNotifyingHost (ranged[0]->convertTo0to1 (plainValue)); }
    float level() const { return plainOf (*ranged[0]); }

    // Members are built in declaration order, and the order matters: apvts needs the host, and
    // state takes apvts, ranged, vary and callbacks that use extraText.
    test_support::NullProcessor host;
    juce::AudioProcessorValueTreeState apvts { host, nullptr, halden::state_ids::root, layout() };
    std::vector<juce::RangedAudioParameter*> ranged;
    halden::VaryModulator vary;
    juce::String extraText { "first" };
    // The first callback writes the extra text into the tree being saved, the second reads it back
    // on restore. Both capture this rig's address, so a copied or moved rig would leave them
    // pointing at the old one.
    halden::StateStore state { apvts, ranged, vary,
                               { [this] (juce::ValueTree& extra) { extra.setProperty ("text", extraText, nullptr); },
                                 [this] (const juce::ValueTree& extra) { extraText = extra["text"].toString(); } } };
};

TEST (StateStore, SnapshotsCarryParametersExtraAndVary)
{
    StateRig rig;
    rig.setLevel (20.0f);
    rig.vary.setAmount (0, 0.25f);
    // A snapshot leaves out the random amount and the preset name, while the state tree in the
    // next test brings both back.
    const auto snapshot = rig.state.makeSnapshot();
    EXPECT_FALSE (snapshot.hasProperty (halden::state_ids::randomAmount));
    EXPECT_FALSE (snapshot.hasProperty (halden::state_ids::presetName));

    // Level, Vary amount and extra text all change, so each restored value below has to come from
    // the snapshot.
    rig.setLevel (80.0f);
    rig.vary.setAmount (0, 0.0f);
    rig.extraText = "second";
    EXPECT_FALSE (halden::StateStore::snapshotsMatch (snapshot, rig.state.makeSnapshot()));

    rig.state.applySnapshot (snapshot);
    EXPECT_FLOAT_EQ (rig.level(), 20.0f);
    EXPECT_EQ (rig.vary.getAmount (0), 0.25f);
    EXPECT_EQ (rig.extraText, "first");
    EXPECT_TRUE (halden::StateStore::snapshotsMatch (snapshot, rig.state.makeSnapshot()));
}

TEST (StateStore, StateTreeRoundTripsProgramNameAndMissingParameters)
{
    StateRig rig;
    rig.setLevel (70.0f);
    rig.state.setCurrentPresetName ("Mine");
    rig.state.setRandomAmount (0.75f);
    auto tree = rig.state.makeStateTree (3);
    EXPECT_EQ ((int) tree[halden::state_ids::preset], 3);

    // Level stands at 70 when the tree without it is restored. Ending at 50 shows that a missing
    // parameter is reset, not left at its current value.
    tree.removeChild (tree.getChildWithProperty (halden::state_ids::id, "level"), nullptr);
    rig.state.setCurrentPresetName ("Other");
    rig.state.restore (tree);
    EXPECT_EQ (rig.state.getCurrentPresetName(), "Mine");
    EXPECT_FLOAT_EQ (rig.level(), 50.0f) << "a parameter the tree lacks goes to its default";
    EXPECT_FLOAT_EQ (rig.state.getRandomAmount(), 0.75f);
}

TEST (UndoHistory, StepsBackAndForwardThroughRecordedStates)
{
    StateRig rig;
    halden::UndoHistory history (rig.state);
    EXPECT_FALSE (history.canUndo());

    // The entries become 50, then 10. The first undo adds the unrecorded 30 and steps back to 10,
    // the second reaches 50, and two redos pass 10 again to end at 30.
    history.push();
    rig.setLevel (10.0f);
    history.push();
    history.push(); // the same state again is not a new entry
    rig.setLevel (30.0f); // not recorded: undo records it first

    ASSERT_TRUE (history.canUndo());
    history.undo();
    EXPECT_FLOAT_EQ (rig.level(), 10.0f);
    history.undo();
    EXPECT_FLOAT_EQ (rig.level(), 50.0f);
    EXPECT_FALSE (history.canUndo());
    history.redo();
    history.redo();
    EXPECT_FLOAT_EQ (rig.level(), 30.0f);
    EXPECT_FALSE (history.canRedo());

    // Just before this call the history could still step back from 30, so the reset must drop the
    // older entries too.
    history.reset();
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
}

//==============================================================================
juce::MemoryBlock wrapText (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // The length counts the UTF-8 bytes plus the closing zero byte, so "<OTHER/>" with 8 bytes is
    // written as 9. Framing the text by hand lets the cases wrap content that is not XML at all.
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out << text;
    out.writeByte (0);
    // The stream may grow the block beyond what was written and trims it on flush. The block is
    // returned while the stream is still alive, so the trim has to happen here.
    out.flush();
    return block;
}

struct StateBlockCase
{
    const char* label;
    juce::MemoryBlock block;
    halden::StateRefusal refusal;
    // The tag expected in the reading even when the block is refused; empty where no XML could be
    // parsed.
    const char* rootTag;
};

class StateBlock : public ::testing::TestWithParam<StateBlockCase>
{
};

TEST_P (StateBlock, IsReadOrRefusedWithItsReason)
{
    const auto& c = GetParam();
    const auto reading = halden::readStateBlock (c.block.getData(), (int) c.block.getSize());
    EXPECT_EQ (reading.refusal, c.refusal);
    EXPECT_EQ (reading.rootTag, c.rootTag);
    // A refused block must not hand out a tree, whatever the reason for the refusal.
    EXPECT_EQ (reading.tree.isValid(), c.refusal == halden::StateRefusal::none);
}

// The cases show which reason is reported at each stage. Well-formed XML without the wrapper is
// notWrapped, wrapped text that does not parse is unreadableXml, and a parsed document with
// another root still reports its tag. Labels become test names, so they must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (
    SafeXml, StateBlock,
    ::testing::Values (
        StateBlockCase { "accepted", wrapText ("<PARAMS><PARAM id=\"a\" value=\"1\"/></PARAMS>"), halden::StateRefusal::none, "PARAMS" },
        StateBlockCase { "tooShort", juce::MemoryBlock ("VC2!", 4), halden::StateRefusal::notWrapped, "" },
        StateBlockCase { "noMagic", juce::MemoryBlock ("<PARAMS></PARAMS>", 17), halden::StateRefusal::notWrapped, "" },
        StateBlockCase { "notXml", wrapText ("no markup here"), halden::StateRefusal::unreadableXml, "" },
        StateBlockCase { "doctype", wrapText ("<!DOCTYPE x><PARAMS/>"), halden::StateRefusal::unreadableXml, "" },
        StateBlockCase { "wrongRoot", wrapText ("<OTHER/>"), halden::StateRefusal::wrongRoot, "OTHER" },
        StateBlockCase { "nanValue", wrapText ("<PARAMS><PARAM id=\"a\" value=\"nan\"/></PARAMS>"),
                         halden::StateRefusal::nonFiniteValue, "PARAMS" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.label); });

} // namespace
