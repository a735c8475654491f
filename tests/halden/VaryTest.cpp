#include "ProcessorTestSupport.h"
#include "halden/ParameterBuilders.h"
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace halden_test;

namespace
{

// A play head whose answers the test sets before each block.
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! present)
            return {};
        PositionInfo info;
        if (bpm.has_value())
            info.setBpm (*bpm);
        info.setIsPlaying (playing);
        if (ppq.has_value())
            info.setPpqPosition (*ppq);
        return info;
    }

    bool present = true;
    std::optional<double> bpm;
    bool playing = false;
    std::optional<double> ppq;
};

// The framework without a product's audio: a float, an integer, a choice and
// a switch, so each Vary rule can be seen in isolation and blocks are cheap.
class VaryProbe : public halden::BaseProcessor
{
public:
    VaryProbe() : halden::BaseProcessor (makeLayout(), "probe", juce::Colours::white, {}, 0.0) {}

    void prepareToPlay (double sampleRate, int samplesPerBlock) override { setRateAndBufferSizeDetails (sampleRate, samplesPerBlock); }
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    // Runs one block of `samples` through the frame.
    void block (int samples)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        buffer.clear();
        juce::MidiBuffer midi;
        processBlock (buffer, midi);
    }

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        halden::addFloat (layout, "level", "Level", 0.0f, 100.0f, 50.0f, "%", -1.0f);
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "steps", 1 }, "Steps", 0, 10, 5));
        halden::addChoice (layout, "mode", "Mode", { "A", "B", "C" }, 0);
        halden::addBool (layout, "on", "On", true);
        return layout;
    }
};

constexpr double kRate = 48000.0;

// Blocks at which a new random target was drawn: the published offset starts
// moving after having been still.
std::vector<int> targetOnsets (VaryProbe& probe, int index, int blocks, int blockSize,
                               const std::function<void (int)>& beforeBlock = {})
{
    std::vector<int> onsets;
    float previous = probe.getVaryModulation (index);
    bool moving = false;
    for (int b = 0; b < blocks; ++b)
    {
        if (beforeBlock)
            beforeBlock (b);
        probe.block (blockSize);
        const float now = probe.getVaryModulation (index);
        const bool changed = now != previous;
        if (changed && ! moving)
            onsets.push_back (b);
        moving = changed;
        previous = now;
    }
    return onsets;
}

TEST (Vary, RateDivisionTable)
{
    const auto& divisions = halden::BaseProcessor::rateDivisions();
    ASSERT_EQ (divisions.size(), 17u);
    const char* labels[] = { "1/64",  "1/32 T", "1/32", "1/16 T", "1/16", "1/16 D", "1/8 T", "1/8", "1/8 D",
                             "1/4 T", "1/4",    "1/4 D", "1/2",   "1/1",  "2 bar",  "4 bar", "8 bar" };
    const double beats[] = { 0.0625, 1.0 / 12, 0.125, 1.0 / 6, 0.25, 0.375, 1.0 / 3, 0.5, 0.75,
                             2.0 / 3, 1.0,     1.5,   2.0,     4.0,  8.0,   16.0,    32.0 };
    for (size_t i = 0; i < 17; ++i)
    {
        EXPECT_EQ (divisions[i].label, labels[i]);
        EXPECT_EQ (divisions[i].beats, beats[i]);
    }
}

TEST (Vary, OnlyContinuousAndIntegerParametersTakeAmounts)
{
    spoolwane::Spoolwane processor;
    EXPECT_EQ (processor.findVaryIndex ("wow"), 0);
    EXPECT_EQ (processor.findVaryIndex ("output"), 12);
    EXPECT_EQ (processor.findVaryIndex ("profile"), -1);
    EXPECT_EQ (processor.findVaryIndex ("running"), -1);
    EXPECT_EQ (processor.findVaryIndex ("nothing"), -1);

    for (int index : { 4, 7, 13, -1, 300 }) // profile, running, past the end
    {
        processor.setVaryAmount (index, 0.3f);
        EXPECT_EQ (processor.getVaryAmount (index), 0.0f) << index;
    }
    EXPECT_FALSE (processor.makeSnapshot().getChildWithName ("VARY").hasProperty ("profile"));

    processor.setVaryAmount (0, 0.9f);
    EXPECT_EQ (processor.getVaryAmount (0), 0.5f);
    processor.setVaryAmount (0, -1.0f);
    EXPECT_EQ (processor.getVaryAmount (0), 0.0f);
}

TEST (Vary, WowAtAQuarterNoteOnAStoppedTransportStepsEvery24000Samples)
{
    spoolwane::Spoolwane processor;
    processor.setRateAndBufferSizeDetails (kRate, 480);
    processor.prepareToPlay (kRate, 480);
    FakePlayHead head;
    head.bpm = 120.0;
    processor.setPlayHead (&head);
    const int wow = processor.findVaryIndex ("wow");
    processor.setVaryRate (10); // "1/4"
    processor.setVaryAmount (wow, 0.5f);
    const auto* effective = processor.getValuePointer ("wow");

    std::vector<int> onsets;
    float previous = 0.0f;
    bool moving = false;
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    for (int b = 0; b < 260; ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        const float offset = processor.getVaryModulation (wow);
        const bool changed = offset != previous;
        if (changed && ! moving)
            onsets.push_back (b * 480);
        moving = changed;
        previous = offset;

        const float value = effective->load();
        EXPECT_GE (value, 0.0f);
        EXPECT_LE (value, 100.0f);
        EXPECT_LE (std::abs (value - 15.0f), 50.0f + 1e-3f);
        EXPECT_GE (offset, -1.0f);
        EXPECT_LT (offset, 1.0f);
    }
    processor.setPlayHead (nullptr);
    EXPECT_EQ (onsets, (std::vector<int> { 0, 24000, 48000, 72000, 96000, 120000 }));
}

struct TempoCase
{
    bool playHead;
    std::optional<double> hostBpm;
    double countedBpm;
};

class VaryTempo : public ::testing::TestWithParam<TempoCase>
{
};

TEST_P (VaryTempo, HostTempoIsLimitedTo20Through999)
{
    VaryProbe probe;
    probe.prepareToPlay (kRate, 64);
    FakePlayHead head;
    head.bpm = GetParam().hostBpm;
    if (GetParam().playHead)
        probe.setPlayHead (&head);
    probe.setVaryRate (10); // one beat per step
    probe.setVaryAmount (0, 0.5f);

    // Block b starts at beat b × 64 / rate × bpm / 60; the second target comes
    // with the first block that starts at or past beat 1.
    int expectedSecond = 1;
    while (std::floor (expectedSecond * 64.0 / kRate * GetParam().countedBpm / 60.0) < 1.0)
        ++expectedSecond;
    const auto onsets = targetOnsets (probe, 0, expectedSecond + 2, 64);
    probe.setPlayHead (nullptr);

    ASSERT_GE (onsets.size(), 2u);
    EXPECT_EQ (onsets[0], 0);
    EXPECT_EQ (onsets[1], expectedSecond);
}

INSTANTIATE_TEST_SUITE_P (Vary, VaryTempo,
                          ::testing::Values (TempoCase { true, 10.0, 20.0 }, TempoCase { true, 2000.0, 999.0 },
                                             TempoCase { true, 90.0, 90.0 }, TempoCase { false, {}, 120.0 },
                                             TempoCase { true, {}, 120.0 },
                                             TempoCase { true, std::numeric_limits<double>::quiet_NaN(), 120.0 }));

TEST (Vary, PlayingTransportPositionDecidesTheSteps)
{
    VaryProbe probe;
    probe.prepareToPlay (kRate, 2048);
    FakePlayHead head;
    head.bpm = 120.0;
    head.playing = true;
    probe.setPlayHead (&head);
    probe.setVaryRate (7); // "1/8": half a beat
    probe.setVaryAmount (0, 0.5f);

    // Long blocks finish each glide inside the block that starts it, so the
    // offset moves exactly in the blocks that start a new step.
    const double positions[] = { 0.0, 0.2, 0.49, 0.5, 0.9, 1.0, 1.7, 0.1, 0.3, 0.6, 0.6, 8.25, -0.3 };
    std::vector<int> moved;
    float previous = probe.getVaryModulation (0);
    for (int b = 0; b < (int) std::size (positions); ++b)
    {
        head.ppq = positions[b];
        probe.block (2048);
        if (probe.getVaryModulation (0) != previous)
            moved.push_back (b);
        previous = probe.getVaryModulation (0);
    }
    probe.setPlayHead (nullptr);

    // Steps: 0 0 0 1 1 2 3 | loop jump 0 0 1 1 | 16 | -1
    EXPECT_EQ (moved, (std::vector<int> { 0, 3, 5, 6, 7, 9, 11, 12 }));
}

TEST (Vary, PlayingWithoutPositionCountsAsBeatZero)
{
    VaryProbe probe;
    probe.prepareToPlay (kRate, 2048);
    FakePlayHead head;
    head.playing = true;
    probe.setPlayHead (&head);
    probe.setVaryAmount (0, 0.5f);

    const auto onsets = targetOnsets (probe, 0, 50, 2048);
    probe.setPlayHead (nullptr);
    EXPECT_EQ (onsets, (std::vector<int> { 0 }));
}

TEST (Vary, GlideTakes30Milliseconds)
{
    VaryProbe probe;
    probe.prepareToPlay (kRate, 480);
    probe.seedVaryRandom (12345);
    probe.setVaryAmount (0, 0.5f);

    std::vector<float> offsets;
    for (int b = 0; b < 4; ++b)
    {
        probe.block (480); // 1440 samples = 30 ms = three blocks
        offsets.push_back (probe.getVaryModulation (0));
    }
    const float target = offsets[3];
    ASSERT_NE (target, 0.0f);
    EXPECT_NEAR (offsets[0], target / 3.0f, 1e-6f);
    EXPECT_NEAR (offsets[1], target * 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ (offsets[2], target);
}

TEST (Vary, SeededSequenceIsTheXorshiftDraw)
{
    VaryProbe probe;
    probe.prepareToPlay (kRate, 2048);
    probe.seedVaryRandom (1);
    probe.setVaryAmount (0, 0.5f);
    probe.block (2048); // fade completes in one block

    // Marsaglia's xorshift32 (13, 17, 5) turns seed 1 into 270369; the step
    // takes its top 24 bits into [-1, 1).
    constexpr juce::uint32 firstDraw = 270369u;
    EXPECT_EQ (probe.getVaryModulation (0), (float) (firstDraw >> 8) / 8388608.0f - 1.0f);
}

TEST (Vary, EffectiveValuesFollowTheRulesOfEachKind)
{
    VaryProbe probe;
    probe.prepareToPlay (kRate, 2048);
    probe.setVaryAmount (0, 0.5f);
    probe.setVaryAmount (1, 0.5f);
    probe.setVaryAmount (2, 0.5f); // choice: ignored
    probe.setVaryRate (0);          // a new target nearly every block
    setPlain (probe, "level", 100.0f);

    const auto* level = probe.getValuePointer ("level");
    const auto* steps = probe.getValuePointer ("steps");
    bool belowTop = false;
    for (int b = 0; b < 300; ++b)
    {
        probe.block (2048);
        const float offset = probe.getVaryModulation (0);
        EXPECT_LE (level->load(), 100.0f);
        if (offset >= 0.0f)
        {
            EXPECT_EQ (level->load(), 100.0f);
        }
        else
        {
            belowTop = true;
        }

        EXPECT_EQ (steps->load(), std::round (steps->load()));
        EXPECT_GE (steps->load(), 0.0f);
        EXPECT_LE (steps->load(), 10.0f);
    }
    EXPECT_TRUE (belowTop);
    EXPECT_EQ (probe.getVaryAmount (2), 0.0f);
    EXPECT_EQ (probe.getValuePointer ("mode"), probe.getValueTreeState().getRawParameterValue ("mode"));
}

TEST (Vary, KnobChangesBetweenBlocksKeepTheCurrentOffset)
{
    VaryProbe probe;
    probe.prepareToPlay (kRate, 2048);
    probe.setVaryAmount (0, 0.4f);
    probe.block (2048);
    const float offset = probe.getVaryModulation (0);
    ASSERT_NE (offset, 0.0f);

    setPlain (probe, "level", 40.0f);
    const float expected = juce::jlimit (0.0f, 100.0f, 100.0f * juce::jlimit (0.0f, 1.0f, 0.4f + 0.4f * offset));
    EXPECT_NEAR (probe.getValuePointer ("level")->load(), expected, 1e-3f);
}

TEST (Vary, WithoutAmountsEffectiveValuesArePlainAndOffsetsRest)
{
    VaryProbe probe;
    probe.prepareToPlay (kRate, 2048);
    probe.setVaryAmount (0, 0.5f);
    probe.block (2048);
    probe.setVaryAmount (0, 0.0f);
    probe.block (2048);

    EXPECT_EQ (probe.getValuePointer ("level")->load(), 50.0f);
    probe.setVaryAmount (0, 0.5f);
    EXPECT_EQ (probe.getValuePointer ("level")->load(), 50.0f) << "the held offset is zero until the next block";
}

//==============================================================================
struct VaryRestoreCase
{
    const char* label;
    const char* rate;   // null: absent
    const char* amount; // null: absent
    int expectedRate;
    float expectedAmount;
};

class VaryRestore : public ::testing::TestWithParam<VaryRestoreCase>
{
};

TEST_P (VaryRestore, ClampsRateAndAmounts)
{
    spoolwane::Spoolwane processor;
    processor.setVaryAmount (1, 0.1f);
    auto block = saveState (processor);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    auto* vary = xml->getChildByName ("VARY");
    vary->removeAllAttributes();
    if (GetParam().rate != nullptr)
        vary->setAttribute ("pq_rate", GetParam().rate);
    if (GetParam().amount != nullptr)
        vary->setAttribute ("wow", GetParam().amount);

    restoreState (processor, wrapXml (*xml));
    EXPECT_EQ (processor.getVaryRate(), GetParam().expectedRate);
    EXPECT_FLOAT_EQ (processor.getVaryAmount (0), GetParam().expectedAmount);
    EXPECT_EQ (processor.getVaryAmount (1), 0.0f) << "absent amounts clear";

    // Snapshots and presets read the same tree.
    processor.setVaryRate (5);
    processor.applySnapshot ([&] {
        auto snapshot = processor.makeSnapshot();
        snapshot.removeChild (snapshot.getChildWithName ("VARY"), nullptr);
        snapshot.appendChild (juce::ValueTree::fromXml (*vary), nullptr);
        return snapshot;
    }());
    EXPECT_EQ (processor.getVaryRate(), GetParam().expectedRate);
    EXPECT_FLOAT_EQ (processor.getVaryAmount (0), GetParam().expectedAmount);
}

INSTANTIATE_TEST_SUITE_P (Vary, VaryRestore,
                          ::testing::Values (VaryRestoreCase { "rate40", "40", "0.2", 16, 0.2f },
                                             VaryRestoreCase { "rateMinus3", "-3", "0.2", 0, 0.2f },
                                             VaryRestoreCase { "amount09", "7", "0.9", 7, 0.5f },
                                             VaryRestoreCase { "negativeAmount", "7", "-0.4", 7, 0.0f },
                                             VaryRestoreCase { "nanAmount", "7", "nan", 7, 0.0f },
                                             VaryRestoreCase { "absentRate", nullptr, "0.3", 13, 0.3f }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.label); });

TEST (Vary, SampleRateChangeRestartsTheStep)
{
    VaryProbe probe;
    probe.prepareToPlay (kRate, 480);
    probe.setVaryRate (16); // eight bars: no second step in this test
    probe.setVaryAmount (0, 0.5f);
    const auto first = targetOnsets (probe, 0, 20, 480);
    EXPECT_EQ (first, (std::vector<int> { 0 }));

    probe.prepareToPlay (96000.0, 480);
    const auto afterChange = targetOnsets (probe, 0, 20, 480);
    EXPECT_EQ (afterChange, (std::vector<int> { 0 }));
}

} // namespace
