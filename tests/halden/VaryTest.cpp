/*
 * Drives a small processor block by block and watches the Vary offsets it publishes and the
 * effective values derived from them. A step on the beat grid draws a random target, the offset
 * glides to it, and the amount scales that offset onto the knob's value. The tests infer steps
 * from when the offset moves, so block lengths are chosen to keep glides and steps apart. The play
 * head, where one is set, supplies tempo and position.
 */
#include "ProcessorTestSupport.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace halden_test;

namespace
{

constexpr double kRate = 48000.0;

// Blocks at which a new random target was drawn: the published offset starts
// moving after having been still.
std::vector<int> targetOnsets (TestProcessor& probe, int index, int blocks, int blockSize,
                               const std::function<void (int)>& beforeBlock = {})
{
    // Consecutive moving blocks count as one onset, recorded at the first of them. A step that
    // begins while the previous glide is still running is therefore not seen, so callers need at
    // least one still block between steps.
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
    // Beats are quarter notes. T takes two thirds of the plain length and D one and a half times
    // it: "1/8" is 0.5, so "1/8 T" is 1/3 and "1/8 D" is 0.75. Other tests pick rates by index
    // into this table.
    const double beats[] = { 0.0625, 1.0 / 12, 0.125, 1.0 / 6, 0.25, 0.375, 1.0 / 3, 0.5, 0.75,
                             2.0 / 3, 1.0,     1.5,   2.0,     4.0,  8.0,   16.0,    32.0 };
    for (size_t i = 0; i < 17; ++i)
    {
        EXPECT_EQ (divisions[i].label, labels[i]);
        EXPECT_EQ (divisions[i].beats, beats[i]);
    }
}

struct TempoCase
{
    bool playHead;
    // Empty means that the host reports no tempo.
    std::optional<double> hostBpm;
    double countedBpm;
};

class VaryTempo : public ::testing::TestWithParam<TempoCase>
{
};

TEST_P (VaryTempo, HostTempoIsLimitedTo20Through999)
{
    TestProcessor probe;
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
    // At 120 bpm a block covers 1/375 of a beat, so the second target is due at block 375. At 999
    // bpm it is block 46, still well after the first glide, which ends within 23 blocks.
    while (std::floor (expectedSecond * 64.0 / kRate * GetParam().countedBpm / 60.0) < 1.0)
        ++expectedSecond;
    const auto onsets = targetOnsets (probe, 0, expectedSecond + 2, 64);
    // The head is declared after the probe and destroyed before it, so the probe must let go of
    // the pointer first.
    probe.setPlayHead (nullptr);

    ASSERT_GE (onsets.size(), 2u);
    EXPECT_EQ (onsets[0], 0);
    EXPECT_EQ (onsets[1], expectedSecond);
}

// Tempos out of range are pulled to the nearest limit. With no play head, no tempo or a NaN tempo,
// 120 is counted instead.
INSTANTIATE_TEST_SUITE_P (Vary, VaryTempo,
                          ::testing::Values (TempoCase { true, 10.0, 20.0 }, TempoCase { true, 2000.0, 999.0 },
                                             TempoCase { true, 90.0, 90.0 }, TempoCase { false, {}, 120.0 },
                                             TempoCase { true, {}, 120.0 },
                                             TempoCase { true, std::numeric_limits<double>::quiet_NaN(), 120.0 }));

TEST (Vary, PlayingTransportPositionDecidesTheSteps)
{
    TestProcessor probe;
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
        // The step is the position divided by 0.5, rounded down: 0.49 is step 0, 8.25 is step 16,
        // and -0.3 is step -1, not 0. Any change of step draws a new target, including the jump
        // back from 1.7 to 0.1.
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
    TestProcessor probe;
    probe.prepareToPlay (kRate, 2048);
    FakePlayHead head;
    head.playing = true;
    probe.setPlayHead (&head);
    probe.setVaryAmount (0, 0.5f);

    // These 50 blocks last about 2.1 seconds, but the position stays at zero throughout, so no
    // step follows the first.
    const auto onsets = targetOnsets (probe, 0, 50, 2048);
    probe.setPlayHead (nullptr);
    EXPECT_EQ (onsets, (std::vector<int> { 0 }));
}

TEST (Vary, GlideTakes30Milliseconds)
{
    TestProcessor probe;
    probe.prepareToPlay (kRate, 480);
    probe.seedVaryRandom (12345);
    probe.setVaryAmount (0, 0.5f);

    std::vector<float> offsets;
    for (int b = 0; b < 4; ++b)
    {
        probe.block (480); // 1440 samples = 30 ms = three blocks
        offsets.push_back (probe.getVaryModulation (0));
    }
    // The fourth block lies past the glide and gives the settled target. The ramp is linear, so
    // 480 of 1440 samples reach one third of it, and the third block must land on it exactly.
    const float target = offsets[3];
    ASSERT_NE (target, 0.0f);
    EXPECT_NEAR (offsets[0], target / 3.0f, 1e-6f);
    EXPECT_NEAR (offsets[1], target * 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ (offsets[2], target);
}

TEST (Vary, SeededSequenceIsTheXorshiftDraw)
{
    TestProcessor probe;
    probe.prepareToPlay (kRate, 2048);
    probe.seedVaryRandom (1);
    probe.setVaryAmount (0, 0.5f);
    probe.block (2048); // fade completes in one block

    // Marsaglia's xorshift32 (13, 17, 5) turns seed 1 into 270369; the step
    // takes its top 24 bits into [-1, 1).
    constexpr juce::uint32 firstDraw = 270369u;
    // 270369 >> 8 is 1056, which gives about -0.99987. The amount of 0.5 plays no part, because
    // the published offset is not yet scaled by it.
    EXPECT_EQ (probe.getVaryModulation (0), (float) (firstDraw >> 8) / 8388608.0f - 1.0f);
}

TEST (Vary, EffectiveValuesFollowTheRulesOfEachKind)
{
    TestProcessor probe;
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
        // With the knob at its top, an upward offset has no room and the value stays limited to
        // 100.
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
    // A choice gets no varied copy: its pointer is the raw parameter value itself.
    EXPECT_EQ (probe.getValuePointer ("mode"), probe.getValueTreeState().getRawParameterValue ("mode"));
}

TEST (Vary, KnobChangesBetweenBlocksKeepTheCurrentOffset)
{
    TestProcessor probe;
    probe.prepareToPlay (kRate, 2048);
    probe.setVaryAmount (0, 0.4f);
    probe.block (2048);
    const float offset = probe.getVaryModulation (0);
    ASSERT_NE (offset, 0.0f);

    setPlain (probe, "level", 40.0f);
    // A knob at 40 is 0.4 normalised, so an offset of 0.5 would give 0.4 + 0.4 × 0.5 = 0.6, or 60.
    // No block runs after the change, so the effective value has to be updated by the change
    // itself.
    const float expected = juce::jlimit (0.0f, 100.0f, 100.0f * juce::jlimit (0.0f, 1.0f, 0.4f + 0.4f * offset));
    EXPECT_NEAR (probe.getValuePointer ("level")->load(), expected, 1e-3f);
}

TEST (Vary, WithoutAmountsEffectiveValuesArePlainAndOffsetsRest)
{
    TestProcessor probe;
    probe.prepareToPlay (kRate, 2048);
    probe.setVaryAmount (0, 0.5f);
    probe.block (2048);
    probe.setVaryAmount (0, 0.0f);
    // This block runs with no amount set and brings the offset back to zero, which is why raising
    // the amount again below does not move the value at once.
    probe.block (2048);

    EXPECT_EQ (probe.getValuePointer ("level")->load(), 50.0f);
    probe.setVaryAmount (0, 0.5f);
    EXPECT_EQ (probe.getValuePointer ("level")->load(), 50.0f) << "the held offset is zero until the next block";
}

TEST (Vary, SampleRateChangeRestartsTheStep)
{
    TestProcessor probe;
    probe.prepareToPlay (kRate, 480);
    probe.setVaryRate (16); // eight bars: no second step in this test
    probe.setVaryAmount (0, 0.5f);
    const auto first = targetOnsets (probe, 0, 20, 480);
    EXPECT_EQ (first, (std::vector<int> { 0 }));

    // The first run ended with the offset at rest far from the next step, so movement in block 0
    // can only come from the new rate. At 96 kHz the glide spans six blocks, which still count as
    // one onset.
    probe.prepareToPlay (96000.0, 480);
    const auto afterChange = targetOnsets (probe, 0, 20, 480);
    EXPECT_EQ (afterChange, (std::vector<int> { 0 }));
}

} // namespace
