/*
 * Checks the vary settings: which parameters accept an amount, how amounts and the rate are
 * clamped, and when the modulation moves during playback. Amounts are addressed by an index that
 * the processor looks up from a parameter id. One test renders audio blocks against a fake play
 * head and notes where the offset starts to change. The parameterised suite edits the saved tree
 * and feeds it back twice, through the full state and through a snapshot, expecting the same
 * result from both.
 */
#include "halden/ProcessorTestSupport.h"
#include "halden/TestProcessor.h"
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

using namespace halden_test;

namespace
{

constexpr double kRate = 48000.0;

TEST (Vary, OnlyContinuousAndIntegerParametersTakeAmounts)
{
    spoolwane::Spoolwane processor;
    EXPECT_EQ (processor.findVaryIndex ("wow"), 0);
    EXPECT_EQ (processor.findVaryIndex ("output"), 12);
    EXPECT_EQ (processor.findVaryIndex ("profile"), -1);
    EXPECT_EQ (processor.findVaryIndex ("running"), -1);
    EXPECT_EQ (processor.findVaryIndex ("nothing"), -1);

    // Setting an amount at any of these must do nothing and read back 0. The list includes -1,
    // which the lookup returns for an unknown id, so its result can be passed on unchecked.
    for (int index : { 4, 7, 13, -1, 300 }) // profile, running, past the end
    {
        processor.setVaryAmount (index, 0.3f);
        EXPECT_EQ (processor.getVaryAmount (index), 0.0f) << index;
    }
    EXPECT_FALSE (processor.makeSnapshot().getChildWithName ("VARY").hasProperty ("profile"));

    // Amounts are held between 0 and 0.5: 0.9 becomes 0.5 and -1 becomes 0.
    processor.setVaryAmount (0, 0.9f);
    EXPECT_EQ (processor.getVaryAmount (0), 0.5f);
    processor.setVaryAmount (0, -1.0f);
    EXPECT_EQ (processor.getVaryAmount (0), 0.0f);
}

// At 120 bpm a quarter note lasts 0.5 s, which is 24000 samples at 48 kHz or 50 blocks of 480. The
// 260 blocks cover 124800 samples, so the sixth step, at 120000, is the last one in range.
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
        // Only the first block of a movement counts as an onset, so an offset that takes several
        // blocks to settle is recorded once. The comparison starts from 0, which makes the first
        // non-zero offset an onset at sample 0.
        if (changed && ! moving)
            onsets.push_back (b * 480);
        moving = changed;
        previous = offset;

        const float value = effective->load();
        EXPECT_GE (value, 0.0f);
        EXPECT_LE (value, 100.0f);
        // An amount of 0.5 on a range of 0 to 100 allows 50 either way around the unmodulated 15.
        // Together with the limits above, the value stays between 0 and 65.
        EXPECT_LE (std::abs (value - 15.0f), 50.0f + 1e-3f);
        EXPECT_GE (offset, -1.0f);
        EXPECT_LT (offset, 1.0f);
    }
    // The play head is a local declared after the processor and is destroyed first, so the
    // processor must let go of its pointer.
    processor.setPlayHead (nullptr);
    EXPECT_EQ (onsets, (std::vector<int> { 0, 24000, 48000, 72000, 96000, 120000 }));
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
    // This amount is saved with the state and then stripped from the XML, so the restore has to
    // clear it and cannot just skip it.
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

// Rates are limited to 0 to 16, and a missing rate gives 13 rather than the one set before. An
// amount that is not a number counts as 0.
INSTANTIATE_TEST_SUITE_P (Vary, VaryRestore,
                          ::testing::Values (VaryRestoreCase { "rate40", "40", "0.2", 16, 0.2f },
                                             VaryRestoreCase { "rateMinus3", "-3", "0.2", 0, 0.2f },
                                             VaryRestoreCase { "amount09", "7", "0.9", 7, 0.5f },
                                             VaryRestoreCase { "negativeAmount", "7", "-0.4", 7, 0.0f },
                                             VaryRestoreCase { "nanAmount", "7", "nan", 7, 0.0f },
                                             VaryRestoreCase { "absentRate", nullptr, "0.3", 13, 0.3f }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.label); });

} // namespace
