/*
 * Pins down what prepare derives from the sample rate and what it resets or keeps. Sizes are
 * checked against fixed numbers, filter coefficients against a direct call of the design function,
 * and a run at each listed rate shows that the results hold up in use. The later tests depend on
 * call order: a second prepare on the same engine rewinds and wipes the tape but leaves the random
 * state and block counter as they were, and process before any prepare passes audio through.
 */
#include "EngineTestSupport.h"

#include "BiquadDesign.h"
#include "MachineProfiles.h"

#include <memory>

namespace spoolwane::test
{
namespace
{

struct SizeCase
{
    double sampleRate;
    // 0.008 of the rate, rounded to the nearest frame: 44100 gives 352.8 and so 353.
    std::int32_t baseDelay;
    // A power of two at each of the listed rates.
    std::size_t tapeLength;
    // The tape length less 0.058 of the rate, rounded: at 48 kHz 524288 - 2784 = 521504.
    double largestLag;
    // The first power of two strictly above the base delay: 384 gives 512, and 64 gives 128 rather
    // than 64.
    std::size_t dryLength;
};

class DerivedSizesTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P (DerivedSizesTest, FollowFromTheSampleRate)
{
    const auto& c = GetParam();
    auto engine = std::make_unique<TapeEngine>();
    engine->prepare (c.sampleRate, TapeEngine::Settings {});
    EXPECT_EQ (engine->getBaseDelaySamples(), c.baseDelay);
    EXPECT_EQ (engine->getTapeLengthSamples(), c.tapeLength);
    EXPECT_DOUBLE_EQ (engine->getLargestLagSamples(), c.largestLag);
    EXPECT_EQ (engine->getDryLengthSamples(), c.dryLength);
}

INSTANTIATE_TEST_SUITE_P (Rates, DerivedSizesTest,
                          ::testing::Values (SizeCase { 44100.0, 353, 524288, 521730.0, 512 },
                                             SizeCase { 48000.0, 384, 524288, 521504.0, 512 },
                                             SizeCase { 96000.0, 768, 1048576, 1043008.0, 1024 },
                                             SizeCase { 8000.0, 64, 131072, 130608.0, 128 },
                                             SizeCase { 384000.0, 3072, 4194304, 4172032.0, 4096 }));

//==============================================================================
// Every rate a host may offer prepares and runs, with the filters held below
// 0.45 of the rate, and stays finite under the harshest settings.
class AllRatesTest : public ::testing::TestWithParam<double>
{
};

TEST_P (AllRatesTest, PrepareAndRunFiniteUnderHarshSettings)
{
    const double rate = GetParam();
    auto engine = std::make_unique<TapeEngine>();
    auto settings = maxSettings();
    settings.profile = 5; // the 21 kHz low-pass is above the limit at low rates
    engine->prepare (rate, settings);
    // Uses the same rounding as the expected sizes above: 11025 gives 88.2 and so 88.
    EXPECT_EQ (engine->getBaseDelaySamples(), (std::int32_t) std::lround (0.008 * rate));

    const auto frames = (std::size_t) (0.6 * rate);
    Stereo signal = makeNoise (frames, 0.9f);
    // Block lengths cycle through 37, 137, 237, 337 and 437 frames, so the stop, the restart and
    // the profile change fall at uneven places.
    runBlocks (
        *engine, signal, [] (int k) { return 37 + (k % 5) * 100; },
        [&] (std::size_t pos) {
            auto s = settings;
            // At 48 kHz the signal has 28800 frames, so the motor is told to stop after frame 9600
            // and to start again after 14400, about when the profile changes too.
            s.running = pos < frames / 3 || pos > frames / 2; // stop, then start again
            s.time = 0.5f;
            s.profile = pos < frames / 2 ? 5 : 6;
            return s;
        });
    EXPECT_TRUE (allFinite (signal.left));
    EXPECT_TRUE (allFinite (signal.right));
    // Guards against a pass by silence, which would be finite as well.
    EXPECT_GT (peakAbs (signal.left), 0.0f);

    for (int p = 0; p < kNumMachineProfiles; ++p)
        for (const auto& section : engine->getPreparedEqSet (p).sections)
            EXPECT_TRUE (std::isfinite (section.b0) && std::isfinite (section.a1) && std::isfinite (section.a2));
}

INSTANTIATE_TEST_SUITE_P (Rates, AllRatesTest,
                          ::testing::Values (8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0,
                                             96000.0, 176400.0, 192000.0, 352800.0, 384000.0));

//==============================================================================
TEST (TapeEnginePrepare, DesignsEveryProfileAtTheRate)
{
    // At 32 kHz the limit of 0.45 of the rate is 14400 Hz, low enough to catch a real profile
    // band.
    auto engine = std::make_unique<TapeEngine>();
    engine->prepare (32000.0, TapeEngine::Settings {});
    for (int p = 0; p < kNumMachineProfiles; ++p)
    {
        SCOPED_TRACE (kMachineProfiles[(std::size_t) p].name);
        const auto& profile = kMachineProfiles[(std::size_t) p];
        const auto& set = engine->getPreparedEqSet (p);
        EXPECT_EQ (set.sectionCount, profile.bandCount);
        // Decibels to a linear factor: -6 dB gives about 0.5. The coefficients below are compared
        // exactly instead, because both sides come from designBiquad with the same input.
        EXPECT_FLOAT_EQ (set.gain, std::pow (10.0f, profile.outputGainDb / 20.0f));
        for (int j = 0; j < 6; ++j)
        {
            // Slots past the profile's band count must hold default coefficients, so nothing of
            // another design is left in them.
            const auto expected = j < profile.bandCount ? designBiquad (profile.bands[(std::size_t) j], 32000.0) : BiquadCoeffs {};
            EXPECT_EQ (set.sections[(std::size_t) j].b0, expected.b0);
            EXPECT_EQ (set.sections[(std::size_t) j].a2, expected.a2);
        }
    }
    // The Reel's 21 kHz low-pass lands on 14.4 kHz at this rate.
    const auto reelTop = engine->getPreparedEqSet (5).sections[4];
    const auto atLimit = designBiquad ({ LowPass, 14400.0f, 0.71f, 0.0f }, 32000.0);
    EXPECT_EQ (reelTop.b0, atLimit.b0);
    EXPECT_EQ (reelTop.a1, atLimit.a1);
}

TEST (TapeEnginePrepare, PublishesTheMotorStateOfTheSnapshot)
{
    auto engine = std::make_unique<TapeEngine>();
    auto settings = TapeEngine::Settings {};
    // Prepare takes the motor state over at once: speed 0 for a stopped snapshot, then full speed
    // for a running one, with no ramp between. Neither call counts as a block.
    settings.running = false;
    engine->prepare (48000.0, settings);
    EXPECT_EQ (engine->getPublishedSpeed(), 0.0f);
    EXPECT_EQ (engine->getMotorSpeed(), 0.0);
    settings.running = true;
    engine->prepare (48000.0, settings);
    EXPECT_EQ (engine->getPublishedSpeed(), 1.0f);
    EXPECT_EQ (engine->getBlockCounter(), 0);
}

// A second prepare restarts the tape but keeps the random sequence going, so
// the hiss does not repeat after every transport reset.
TEST (TapeEnginePrepare, SecondPrepareKeepsRandomStateAndCounters)
{
    auto engine = std::make_unique<TapeEngine>();
    const auto settings = maxSettings();
    engine->prepare (48000.0, settings);
    Stereo first = makeNoise (4800);
    // Ten blocks advance the random sequence and the counter, so the checks after the second
    // prepare compare against values that have moved.
    runSteady (*engine, first, 480, settings);
    const auto randomAfterRun = engine->getRandomState();
    const auto blocks = engine->getBlockCounter();

    engine->prepare (48000.0, settings);
    EXPECT_EQ (engine->getRandomState(), randomAfterRun);
    EXPECT_EQ (engine->getBlockCounter(), blocks);
    // The read position is back at the base delay, whatever the modulation had made of it during
    // the run.
    EXPECT_EQ (engine->getReadLagSamples(), (double) engine->getBaseDelaySamples());

    // The tape itself was wiped: silence in, noise off, gives silence out.
    auto quiet = quietSettings();
    engine->prepare (48000.0, quiet);
    Stereo silence (4800);
    runSteady (*engine, silence, 480, quiet);
    EXPECT_EQ (peakAbs (silence.left), 0.0f);
    EXPECT_EQ (peakAbs (silence.right), 0.0f);
}

TEST (TapeEnginePrepare, UnpreparedEngineLeavesAudioAloneButCounts)
{
    auto engine = std::make_unique<TapeEngine>();
    Stereo signal = makeTones (64, 48000.0);
    const Stereo original = signal;
    // Called directly, with no prepare before it. The block still counts, so the counter tells
    // that process was called and not that audio was rendered.
    engine->process (signal.left.data(), signal.right.data(), 64, TapeEngine::Settings {});
    EXPECT_EQ (firstBitDifference (signal.left, original.left), -1);
    EXPECT_EQ (engine->getBlockCounter(), 1);
}

} // namespace
} // namespace spoolwane::test
