/*
 * Checks the audible behaviour of the signal chain one property at a time: dry path, width,
 * silence, symmetry, crush, buzz, profile switches and dropouts. Most tests prepare an engine with
 * the settings under test, run a generated signal through it in place and measure the result.
 * Exact comparisons are used where the arithmetic must cancel completely, tolerances where
 * rounding or chance remains. Lower limits on level, changes or count keep a silent or idle engine
 * from passing.
 */
#include "EngineTestSupport.h"

#include "MachineProfiles.h"

#include <memory>

namespace spoolwane::test
{
namespace
{

constexpr double kRate = 48000.0;

// The engine starts out in the given settings. A test that wants a transition has to pass
// different ones to the run afterwards, as the stopping test does.
std::unique_ptr<TapeEngine> preparedEngine (const TapeEngine::Settings& settings, double rate = kRate)
{
    auto engine = std::make_unique<TapeEngine>();
    engine->prepare (rate, settings);
    return engine;
}

//==============================================================================
// Mix at zero is the input, delayed by exactly the base delay, times the
// output gain, whatever the tape does (even stopped).
class DryPathTest : public ::testing::TestWithParam<std::tuple<float, bool>>
{
};

TEST_P (DryPathTest, MixZeroIsTheDelayedInputTimesOutputGain)
{
    const auto [gain, running] = GetParam();
    auto settings = maxSettings();
    settings.mix = 0.0f;
    settings.outputGain = gain;
    settings.running = running;
    auto engine = preparedEngine (settings);
    // 384 frames at 48 kHz. The first 384 output frames must be exact zeros, and frame 384 must be
    // input frame 0 times the gain.
    const auto delay = (std::size_t) engine->getBaseDelaySamples();

    const Stereo input = makeNoise (20000, 0.8f);
    Stereo output = input;
    // A block of 333 frames does not divide the 384-frame delay, so the delay line is read and
    // written across uneven boundaries.
    runSteady (*engine, output, 333, settings);
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        const float expectedL = i < delay ? 0.0f : input.left[i - delay] * gain;
        const float expectedR = i < delay ? 0.0f : input.right[i - delay] * gain;
        // Exact equality holds only if nothing of the wet signal leaks in, and the assertion ends
        // the test at the first wrong frame instead of reporting thousands.
        ASSERT_EQ (output.left[i], expectedL) << "frame " << i;
        ASSERT_EQ (output.right[i], expectedR) << "frame " << i;
    }
}

// The middle gain is about 0.063, or -24 dB, and the last is about +12 dB. Each runs with the
// motor on and off, which makes six cases.
INSTANTIATE_TEST_SUITE_P (Gains, DryPathTest,
                          ::testing::Combine (::testing::Values (1.0f, std::pow (10.0f, -1.2f), 3.981f),
                                              ::testing::Bool()));

TEST (ToneChain, WidthZeroMakesBothWetChannelsTheirMean)
{
    auto settings = TapeEngine::Settings {};
    settings.width = 0.0f;
    auto engine = preparedEngine (settings);
    Stereo signal = makeTones (24000, kRate, 0.6f);
    runSteady (*engine, signal, 512, settings);
    float largestDifference = 0.0f;
    for (std::size_t i = 0; i < signal.size(); ++i)
        largestDifference = std::max (largestDifference, std::fabs (signal.left[i] - signal.right[i]));
    // Only the rounding of adding and removing the (different) dry signals remains.
    EXPECT_LT (largestDifference, 1e-6f);
    // Two silent channels would be equal too, so the signal must be there.
    EXPECT_GT (peakAbs (signal.left), 0.1f);

    // Full width keeps the channels apart.
    settings.width = 1.0f;
    // A new engine, so that nothing of the first run remains on the tape or in a ramp.
    auto wide = preparedEngine (settings);
    Stereo other = makeTones (24000, kRate, 0.6f);
    runSteady (*wide, other, 512, settings);
    float wideDifference = 0.0f;
    for (std::size_t i = 0; i < other.size(); ++i)
        wideDifference = std::max (wideDifference, std::fabs (other.left[i] - other.right[i]));
    EXPECT_GT (wideDifference, 0.1f);
}

//==============================================================================
// Silence in gives exact silence out when hiss and dropouts are off, for any
// drive, bias, profile, crush or modulation.
class SilenceTest : public ::testing::TestWithParam<std::tuple<float, float, int, float>>
{
};

// With bias or drive at full the saturator must still map zero to exactly zero, since any constant
// offset would show up here. The four value lists combine to 24 cases.
TEST_P (SilenceTest, SilenceStaysSilence)
{
    const auto [drive, bias, profile, crush] = GetParam();
    auto settings = maxSettings();
    settings.noise = 0.0f;
    settings.dropout = 0.0f;
    settings.drive = drive;
    settings.bias = bias;
    settings.profile = profile;
    settings.crush = crush;
    auto engine = preparedEngine (settings);
    Stereo signal (24000);
    runSteady (*engine, signal, 500, settings);
    EXPECT_EQ (peakAbs (signal.left), 0.0f);
    EXPECT_EQ (peakAbs (signal.right), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Settings, SilenceTest,
                          ::testing::Combine (::testing::Values (0.0f, 1.0f), ::testing::Values (0.0f, 1.0f),
                                              ::testing::Values (0, 3, 6), ::testing::Values (0.0f, 0.5f)));

// Bias off: the machine is an odd function, exactly. Bias on: it is not.
TEST (ToneChain, BiasZeroIsSymmetricAndFullBiasIsNot)
{
    // For an odd function f(-x) = -f(x), so the output for the input and the output for its
    // negative add up to zero.
    const Stereo input = makeTones (24000, kRate, 0.7f);
    Stereo negated = input;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        negated.left[i] = -input.left[i];
        negated.right[i] = -input.right[i];
    }

    for (float bias : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (bias);
        auto settings = quietSettings();
        settings.drive = 1.0f;
        settings.bias = bias;
        // Two fresh engines with equal settings start from the same state, so the sign of the
        // input is the only difference between the runs.
        auto a = preparedEngine (settings);
        auto b = preparedEngine (settings);
        Stereo outA = input, outB = negated;
        runSteady (*a, outA, 512, settings);
        runSteady (*b, outB, 512, settings);
        // The largest sum of the two outputs over the left channel. It has to be exactly zero
        // without bias, because a change of sign does not alter how floats round.
        double asymmetry = 0.0;
        for (std::size_t i = 0; i < input.size(); ++i)
            asymmetry = std::max (asymmetry, (double) std::fabs (outA.left[i] + outB.left[i]));
        if (bias == 0.0f)
            EXPECT_EQ (asymmetry, 0.0);
        else
            EXPECT_GT (asymmetry, 0.01);
    }
}

//==============================================================================
TEST (ToneChain, CrushZeroLeavesTheSignalUnquantised)
{
    // At 0 % nothing is snapped to a grid; any amount above 0 snaps every sample
    // to its 2^(16 - 12q) levels.
    for (float crush : { 0.0f, 1e-6f })
    {
        SCOPED_TRACE (crush);
        // Both runs are judged on the grid of the smallest crush, just under 65536 levels. The
        // maximum keeps a crush of 0 on that same grid, so only the snapping differs.
        const float levels = std::pow (2.0f, 16.0f - 12.0f * std::max (crush, 1e-6f));
        // True if the value lies within a thousandth of a step of a level. An unquantised sample
        // meets that by chance only about once in 500.
        const auto onGrid = [levels] (float v) {
            return std::fabs (v * levels - std::nearbyint (v * levels)) < 1e-3f;
        };
        auto settings = quietSettings();
        settings.crush = crush;
        auto engine = preparedEngine (settings);
        Stereo signal = makeNoise (8000, 0.5f);
        // Silence after the noise: once the dry path is empty the output is the
        // wet path alone.
        for (std::size_t i = 4000; i < signal.size(); ++i)
            signal.left[i] = signal.right[i] = 0.0f;
        runSteady (*engine, signal, 256, settings);
        int offGrid = 0;
        // The dry path ends 384 frames after the noise, at frame 4384, so counting from 4400 sees
        // none of it.
        for (std::size_t i = 4000 + 400; i < signal.size(); ++i)
            offGrid += onGrid (signal.left[i]) ? 0 : 1;
        if (crush == 0.0f)
            EXPECT_GT (offGrid, 3000);
        else
            EXPECT_EQ (offGrid, 0);
    }
}

TEST (ToneChain, FullCrushHoldsAtThreeKilohertzOnSixteenLevels)
{
    auto settings = quietSettings();
    // Full crush gives 2^(16 - 12) = 16 levels per unit, hence the steps of 1/16 below.
    settings.crush = 1.0f;
    settings.mix = 1.0f;
    auto engine = preparedEngine (settings);
    Stereo signal = makeTones (12000, kRate, 0.5f);
    runSteady (*engine, signal, 512, settings);

    // 48 kHz / 3 kHz: a new value every 16 frames, each a multiple of 1/16.
    // Adding and removing the dry signal at full mix leaves only rounding.
    long lastChange = -1;
    int changes = 0;
    for (std::size_t i = 1000; i < signal.size(); ++i)
    {
        const float v = signal.left[i];
        EXPECT_NEAR (v * 16.0f, std::nearbyint (v * 16.0f), 1e-5f) << "frame " << i;
        // The threshold lies well below one level step of 0.0625 and well above the rounding, so
        // only true changes count.
        if (std::fabs (v - signal.left[i - 1]) > 0.01f)
        {
            if (lastChange >= 0)
            {
                // A multiple of 16 is enough, because a hold may repeat the level before it: two
                // equal holds put 32 frames between changes.
                EXPECT_EQ ((i - (std::size_t) lastChange) % 16, 0u) << "frame " << i;
            }
            lastChange = (long) i;
            ++changes;
        }
    }
    // The checked stretch holds about 687 values. Without this limit a constant output would pass.
    EXPECT_GT (changes, 100);
}

//==============================================================================
// Goertzel power at one frequency.
double powerAt (const std::vector<float>& v, double frequencyHz, double rate)
{
    // The recursion needs this one constant per frequency, so a single bin costs far less than a
    // whole transform. The return value is the squared magnitude, free of phase. It is not scaled
    // and grows with the length, so compare only signals of equal length.
    const double coeff = 2.0 * std::cos (kTwoPi * frequencyHz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (float x : v)
    {
        const double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

TEST (ToneChain, HeadBuzzOnlyWithVhsHiFi)
{
    double buzzPower[kNumMachineProfiles] {};
    for (int profile = 0; profile < kNumMachineProfiles; ++profile)
    {
        auto settings = quietSettings();
        settings.noise = 1.0f;
        settings.profile = profile;
        auto engine = preparedEngine (settings);
        // Ten seconds of silent input leave just the machine's own noise, and resolve about 0.1
        // Hz, which separates 59.94 Hz clearly from its neighbours.
        Stereo signal ((std::size_t) (10.0 * kRate));
        runSteady (*engine, signal, 512, settings);
        // The power at 77 Hz stands for the hiss nearby, so the ratio does not depend on how loud
        // a profile's noise is.
        buzzPower[profile] = powerAt (signal.left, 59.94, kRate) / powerAt (signal.left, 77.0, kRate);
    }
    for (int profile = 0; profile < kNumMachineProfiles; ++profile)
    {
        SCOPED_TRACE (kMachineProfiles[(std::size_t) profile].name);
        // Noise power at a single frequency scatters widely, so the other profiles may reach 20
        // instead of about 1. The gap up to 100 keeps the two cases apart.
        if (profile == 3)
            EXPECT_GT (buzzPower[profile], 100.0);
        else
            EXPECT_LT (buzzPower[profile], 20.0);
    }
}

TEST (ToneChain, NoiseZeroIsSilentEvenWithTheBuzzProfile)
{
    auto settings = quietSettings();
    // The one profile that buzzes in the test above, here with noise at zero: the buzz must follow
    // the noise setting and vanish with it.
    settings.profile = 3;
    auto engine = preparedEngine (settings);
    Stereo signal (48000);
    runSteady (*engine, signal, 512, settings);
    EXPECT_EQ (peakAbs (signal.left), 0.0f);
}

//==============================================================================
TEST (ToneChain, TwoProfileSwitchesWithinFiftyMillisecondsNeverJump)
{
    auto settings = quietSettings();
    // Finds the largest difference between neighbouring samples on either channel. The start has
    // to be at least 1, because each frame is compared with the one before.
    const auto largestStep = [] (const Stereo& s, std::size_t from) {
        float step = 0.0f;
        for (std::size_t i = from; i < s.size(); ++i)
            step = std::max ({ step, std::fabs (s.left[i] - s.left[i - 1]), std::fabs (s.right[i] - s.right[i - 1]) });
        return step;
    };

    // The steady steps of each machine alone bound what a smooth switch may do.
    float steadyStep = 0.0f;
    for (int profile : { 0, 6, 4 })
    {
        auto s = settings;
        s.profile = profile;
        auto engine = preparedEngine (s);
        // Low tones move little per frame, at most about 0.016 at 240 Hz and half scale before the
        // machine shapes them, so a jump at a switch would stand out.
        Stereo tone = makeTones (24000, kRate, 0.5f, 180.0, 240.0);
        runSteady (*engine, tone, 256, s);
        steadyStep = std::max (steadyStep, largestStep (tone, 4800));
    }

    auto engine = preparedEngine (settings);
    Stereo tone = makeTones (24000, kRate, 0.5f, 180.0, 240.0);
    std::vector<int> profileSeen;
    runBlocks (
        *engine, tone, [] (int) { return 256; },
        [&] (std::size_t pos) {
            auto s = settings;
            // Settings are asked for per block, so the second change takes effect at frame 5888,
            // the first block start from 5824 on. That is still well inside the first crossfade.
            s.profile = pos < 4864 ? 0 : (pos < 4864 + 960 ? 6 : 4); // second switch 20 ms after the first
            // Read before the block runs, so entry k shows the profile that block k - 1 left
            // behind. This is why the check below starts one block after the switch.
            profileSeen.push_back (engine->getCurrentProfile());
            return s;
        });
    EXPECT_EQ (engine->getCurrentProfile(), 4);
    // A quarter above the steadiest bound leaves room for the blend of two machines, not for a
    // click.
    EXPECT_LE (largestStep (tone, 4800), steadyStep * 1.25f);

    // The second choice waited for the first crossfade (2400 frames) to end.
    const std::size_t firstSwitchBlock = 4864 / 256;
    // 2400 / 256 is 9, plus one for the partial block. The fade runs from frame 4864 to 7264,
    // ending inside block 28, so entries 20 to 29 must all show profile 6.
    const std::size_t blocksPerFade = 2400 / 256 + 1;
    for (std::size_t k = firstSwitchBlock + 1; k <= firstSwitchBlock + blocksPerFade && k < profileSeen.size(); ++k)
        EXPECT_EQ (profileSeen[k], 6) << "block " << k;
}

//==============================================================================
TEST (Dropouts, FullAmountTriggersAboutFourPointSixFiveTimesASecond)
{
    auto settings = quietSettings();
    settings.dropout = 1.0f;
    auto engine = preparedEngine (settings);
    // The buffer is reused, so each run takes the previous output as its input. That does no harm
    // here, since only the counter and the published dropout are read.
    Stereo block (4800);
    const int seconds = 200;
    float deepest = 0.0f;
    for (int k = 0; k < seconds * 10; ++k)
    {
        runSteady (*engine, block, 4800, settings);
        // Sampled once per 0.1 s, so this is the deepest value seen at a block end, which may be
        // less than the true peak.
        deepest = std::max (deepest, engine->getPublishedDropout());
    }
    const double expected = 4.65 * seconds; // Poisson: standard deviation about 30
    // 930 triggers are expected, and four standard deviations are about 122, so counts from 809 to
    // 1051 pass.
    EXPECT_NEAR ((double) engine->getDropoutTriggerCount(), expected, 4.0 * std::sqrt (expected));
    EXPECT_GT (deepest, 0.5f);
    EXPECT_LE (deepest, 0.9f);
}

TEST (Dropouts, NoneStartWhileTheMotorIsStoppedOrStopping)
{
    auto settings = quietSettings();
    settings.dropout = 1.0f;
    // Stopped from the start for 30 seconds, in which a running tape would have about 140
    // dropouts.
    settings.running = false;
    auto engine = preparedEngine (settings);
    Stereo block (4800);
    for (int k = 0; k < 300; ++k)
        runSteady (*engine, block, 4800, settings);
    EXPECT_EQ (engine->getDropoutTriggerCount(), 0u);
    EXPECT_EQ (engine->getPublishedDropout(), 0.0f);

    // Stopping from speed: still none.
    settings.running = true;
    // Prepared while running and only then told to stop, so the engine begins at full speed and
    // has to slow down. Over these four seconds a running tape would average about 19 triggers.
    auto stopping = preparedEngine (settings);
    settings.running = false;
    settings.time = 5.0f;
    for (int k = 0; k < 40; ++k)
        runSteady (*stopping, block, 4800, settings);
    EXPECT_EQ (stopping->getDropoutTriggerCount(), 0u);
}

TEST (Dropouts, BelowOneTenthPercentNothingIsDrawn)
{
    // The random sequence then only feeds the drifts and the hiss: the output
    // equals that of an engine with dropout at zero, bit for bit.
    auto off = TapeEngine::Settings {};
    auto tiny = off;
    // Exactly 0.1 %, the edge that still counts as off.
    tiny.dropout = 0.001f;
    auto a = preparedEngine (off);
    auto b = preparedEngine (tiny);
    Stereo sa = makeNoise (48000), sb = makeNoise (48000);
    runSteady (*a, sa, 512, off);
    runSteady (*b, sb, 512, tiny);
    EXPECT_EQ (firstBitDifference (sa.left, sb.left), -1);
    // Equal states show that the tiny amount did not take even one number from the sequence.
    EXPECT_EQ (a->getRandomState(), b->getRandomState());
}

} // namespace
} // namespace spoolwane::test
