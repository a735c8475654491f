/*
 * Puts pairs of engines through the same rate, input and settings and demands that their outputs
 * agree. The optimised engine is held to a rounding bound against the plain reference, and bit for
 * bit against other runs of itself: sliced differently, simply repeated, or fed clean values where
 * its twin got NaN or infinity. The run helpers write the output over the input buffer, so every
 * engine needs its own copy of the signal before it runs. The last test has no twin and only asks
 * for a usable rate and finite output after an unusable one.
 */
#include "EngineTestSupport.h"
#include "ReferenceBound.h"
#include "ReferenceTapeEngine.h"

#include <limits>
#include <memory>

namespace spoolwane::test
{
namespace
{

// A scenario: a rate, an input and a settings schedule (changes land on block
// boundaries of the fixed 256-frame blocks used for the comparison).
struct Scenario
{
    // Shown through SCOPED_TRACE when a check fails, since the test parameter itself is only an
    // index.
    const char* name;
    double rate;
    double seconds;
    // Must depend on its two arguments alone: the engine, the reference and both prepare calls ask
    // for it separately and have to get the same answer.
    std::function<TapeEngine::Settings (std::size_t frame, double rate)> settingsAt;
    // The crusher's quantiser can flip a level on a last-bit difference.
    bool quantises = false;
    // Picks the ten-entry ragged pattern in the test body in place of the steady 256 frames.
    bool raggedBlocks = false;
};

// Takes the settings by value, so the change lands on a copy and a schedule can return a modified
// base in one expression.
TapeEngine::Settings with (TapeEngine::Settings s, const std::function<void (TapeEngine::Settings&)>& change)
{
    change (s);
    return s;
}

// The list is built on the first call and lives until the program ends, so references into it stay
// valid. Tests address entries by index: a new scenario runs only if the range at the
// instantiation below grows with it.
const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> list {
        { "defaults", 48000.0, 3.0, [] (std::size_t, double) { return TapeEngine::Settings {}; } },
        { "everything at maximum", 48000.0, 6.0, [] (std::size_t, double) { return maxSettings(); }, true },
        { "everything at maximum 44.1k", 44100.0, 4.0, [] (std::size_t, double) { return maxSettings(); }, true },
        { "half crush and dropouts at 96k", 96000.0, 4.0,
          [] (std::size_t, double) {
              return with (TapeEngine::Settings {}, [] (auto& s) { s.crush = 0.5f; s.dropout = 0.7f; s.width = 0.3f; s.mix = 0.6f; });
          },
          true },
        { "profile walk", 48000.0, 4.0,
          [] (std::size_t frame, double rate) {
              // At 48 kHz a step lasts 1440 frames, sooner than the 2400-frame crossfade the tone
              // tests expect, so new choices arrive during a fade. The value walks from -1 to 8,
              // one beyond each end of the 0 to 7 walk in the last scenario: frame 0 gives -1,
              // frame 1536 gives 0.
              return with (TapeEngine::Settings {}, [&] (auto& s) { s.profile = (int) (frame / (std::size_t) (0.03 * rate)) % 10 - 1; });
          } },
        { "motor stop start and reversal", 48000.0, 6.0,
          [] (std::size_t frame, double rate) {
              const double t = (double) frame / rate;
              return with (maxSettings(), [&] (auto& s) {
                  // Without the quantiser this scenario can be held to the bound for unquantised
                  // output.
                  s.crush = 0.0f;
                  // The switch from 1 to 4 falls inside the second stop (2.5 s to 3.2 s), so the
                  // setting changes while running is off.
                  s.time = t < 3.0 ? 1.0f : 4.0f;
                  s.running = ! ((t > 0.5 && t < 1.7) || (t > 2.5 && t < 3.2) || (t > 3.5 && t < 3.8));
              });
          } },
        { "knobs moving", 48000.0, 4.0,
          [] (std::size_t frame, double rate) {
              const float t = (float) ((double) frame / rate);
              return with (TapeEngine::Settings {}, [&] (auto& s) {
                  // The knobs move at different speeds, so their combinations keep changing
                  // instead of repeating together.
                  s.wow = 0.5f + 0.5f * std::sin (t);
                  s.flutter = 0.5f + 0.5f * std::cos (1.3f * t);
                  s.drive = 0.5f + 0.5f * std::sin (2.1f * t);
                  s.bias = 0.5f + 0.5f * std::sin (0.7f * t);
                  s.noise = 0.3f;
                  s.width = 0.5f + 0.5f * std::sin (3.0f * t);
                  s.mix = 0.5f + 0.5f * std::cos (2.0f * t);
                  // Stays between 0.25 and 0.75, so the output is not faded to nothing and the
                  // comparison keeps its meaning.
                  s.outputGain = 0.5f + std::sin (t) * 0.25f;
                  s.dropout = t > 2.0f ? 0.8f : 0.0f;
                  // Crush is on only in the last second, yet the quantises flag belongs to the
                  // scenario and so covers all four.
                  s.crush = t > 3.0f ? 0.2f : 0.0f;
              });
          },
          true },
        { "low rate", 8000.0, 4.0, [] (std::size_t, double) { return with (maxSettings(), [] (auto& s) { s.profile = 5; }); },
          true },
        { "highest rate, odd and tiny blocks", 384000.0, 1.5,
          [] (std::size_t, double) { return with (maxSettings(), [] (auto& s) { s.crush = 0.0f; s.profile = 3; }); }, false,
          true },
        { "drive and bias at full, dropouts, odd blocks", 44100.0, 4.0,
          [] (std::size_t frame, double rate) {
              return with (maxSettings(), [&] (auto& s) {
                  s.crush = 0.0f;
                  // A step is 17640 frames at 44.1 kHz. Four seconds hold ten steps, so profiles 0
                  // to 7 all get a turn and 0 and 1 come round again.
                  s.profile = (int) (frame / (std::size_t) (0.4 * rate)) % 8;
              });
          },
          false, true },
    };
    return list;
}

class MatchesReferenceTest : public ::testing::TestWithParam<std::size_t>
{
};

// The engine is optimised (table and polynomial forms of the transcendental
// functions, cached values, channels side by side, idle stages skipped); the
// plain reference computes every step as written. Their outputs may differ by
// rounding only: the random sequence, and with it every hiss sample, drift and
// dropout, stays exactly the same.
TEST_P (MatchesReferenceTest, WithinTheBoundOfThePlainReference)
{
    const auto& scenario = scenarios()[GetParam()];
    SCOPED_TRACE (scenario.name);
    const auto frames = (std::size_t) (scenario.seconds * scenario.rate);
    const auto settingsAt = [&] (std::size_t pos) { return scenario.settingsAt (pos, scenario.rate); };

    auto engine = std::make_unique<TapeEngine>();
    auto reference = std::make_unique<ReferenceTapeEngine>();
    // Both engines start from the settings of frame 0, the same ones the first block brings, so
    // neither begins with a change the other does not see.
    engine->prepare (scenario.rate, settingsAt (0));
    reference->prepare (scenario.rate, settingsAt (0));

    Stereo a = makeTones (frames, scenario.rate, 0.8f);
    Stereo noise = makeNoise (frames, 0.2f);
    for (std::size_t i = 0; i < frames; ++i)
    {
        a.left[i] += noise.left[i];
        a.right[i] += noise.right[i];
    }
    // Copied only after the noise is mixed in, and before either run overwrites its buffer.
    Stereo b = a;
    // The ragged pattern has empty, single-frame and odd blocks.
    const int ragged[] = { 0, 1, 7, 0, 513, 64, 3, 1000, 2, 255 };
    // k counts blocks, and the modulus has to match the length of the pattern. One round of the
    // pattern adds up to 1845 frames, so the empty blocks cannot stall the run.
    const auto blocks = [&] (int k) { return scenario.raggedBlocks ? ragged[k % 10] : 256; };
    runBlocks (*engine, a, blocks, settingsAt);
    runBlocks (*reference, b, blocks, settingsAt);

    Deviation deviation;
    deviation.add (a, b);
    deviation.expectWithinBound (scenario.quantises);
    // Compared exactly, unlike the audio: one draw more or less on either side would shift every
    // later random value.
    EXPECT_EQ (engine->getRandomState(), reference->getRandomState());
    EXPECT_EQ (engine->getDropoutTriggerCount(), reference->getDropoutTriggerCount());
    expectTelemetryWithinBound (*engine, *reference);
}

INSTANTIATE_TEST_SUITE_P (Scenarios, MatchesReferenceTest, ::testing::Range<std::size_t> (0, 10));

//==============================================================================
// With no parameter change, how the host slices the audio into blocks does
// not change a single output sample.
class BlockSizeTest : public ::testing::TestWithParam<int>
{
};

// The steady run in blocks of 512 is the yardstick for each size. Settings are held constant
// because they are handed over per block, so a change would land on different frames under
// different slicings.
TEST_P (BlockSizeTest, OutputIsIndependentOfBlockSizes)
{
    const int blockSize = GetParam();
    auto settings = maxSettings();
    settings.profile = 6;
    settings.crush = 0.3f;
    const std::size_t frames = 96000;

    auto steady = std::make_unique<TapeEngine>();
    steady->prepare (48000.0, settings);
    Stereo expected = makeNoise (frames);
    runSteady (*steady, expected, 512, settings);

    auto sliced = std::make_unique<TapeEngine>();
    sliced->prepare (48000.0, settings);
    // Relies on makeNoise giving the same samples for the same arguments, as both runs need
    // identical input.
    Stereo actual = makeNoise (frames);
    // blockSize < 0: a ragged pattern including empty blocks.
    const int pattern[] = { 0, 1, 7, 0, 513, 64, 8192, 3, 1000, 0, 2 };
    runBlocks (
        *sliced, actual, [&] (int k) { return blockSize > 0 ? blockSize : pattern[k % 11]; },
        [&] (std::size_t) { return settings; });

    // A result of -1 means that no sample differs.
    EXPECT_EQ (firstBitDifference (actual.left, expected.left), -1);
    EXPECT_EQ (firstBitDifference (actual.right, expected.right), -1);
}

INSTANTIATE_TEST_SUITE_P (Sizes, BlockSizeTest, ::testing::Values (1, 2, 33, 512, 8192, -1));

TEST (Determinism, TwoRunsAreBitIdentical)
{
    auto settings = maxSettings();
    Stereo first = makeNoise (48000), second = makeNoise (48000);
    for (Stereo* run : { &first, &second })
    {
        // A fresh engine for each run is essential: preparing one engine twice keeps its random
        // sequence going, and the second run would then differ.
        auto engine = std::make_unique<TapeEngine>();
        engine->prepare (44100.0, settings);
        runSteady (*engine, *run, 441, settings);
    }
    EXPECT_EQ (firstBitDifference (first.left, second.left), -1);
    EXPECT_EQ (firstBitDifference (first.right, second.right), -1);
}

//==============================================================================
// A burst of NaN or infinity on the input is played as silence: it never
// reaches the tape, so the output is finite throughout and identical to that
// of an input with zeros in its place.
TEST (Robustness, NonFiniteInputIsPlayedAsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : { nan, inf, -inf })
    {
        SCOPED_TRACE (bad);
        auto settings = TapeEngine::Settings {};
        settings.dropout = 0.5f;
        // A mix between the ends lets both the dry and the wet path reach the output, so a bad
        // sample in either would show.
        settings.mix = 0.7f;
        Stereo dirty = makeTones (48000, 48000.0);
        Stereo clean = dirty;
        // The left channel gets a burst of 100 frames and the right a single frame much later, so
        // each is hit while the other carries normal signal.
        for (std::size_t i = 10000; i < 10100; ++i)
        {
            dirty.left[i] = bad;
            clean.left[i] = 0.0f;
        }
        dirty.right[20000] = bad;
        clean.right[20000] = 0.0f;

        auto a = std::make_unique<TapeEngine>();
        auto b = std::make_unique<TapeEngine>();
        a->prepare (48000.0, settings);
        b->prepare (48000.0, settings);
        runSteady (*a, dirty, 512, settings);
        runSteady (*b, clean, 512, settings);
        EXPECT_TRUE (allFinite (dirty.left));
        EXPECT_TRUE (allFinite (dirty.right));
        EXPECT_EQ (firstBitDifference (dirty.left, clean.left), -1);
        EXPECT_EQ (firstBitDifference (dirty.right, clean.right), -1);
    }
}

TEST (Robustness, NonFiniteSettingsKeepTheLastFiniteValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto good = TapeEngine::Settings {};
    auto bad = good;
    bad.wow = bad.flutter = bad.drive = bad.bias = bad.noise = bad.mix = bad.width = nan;
    bad.dropout = bad.crush = nan;
    bad.outputGain = std::numeric_limits<float>::infinity();
    bad.time = -std::numeric_limits<float>::infinity();

    auto a = std::make_unique<TapeEngine>();
    auto b = std::make_unique<TapeEngine>();
    // Preparing with good values gives the engine a finite value for each setting to hold on to.
    a->prepare (48000.0, good);
    b->prepare (48000.0, good);
    Stereo sa = makeTones (24000, 48000.0), sb = sa;
    // The bad settings start with the eleventh block, as 4800 is ten blocks of 480. From there on
    // the output must match an engine that kept the good ones.
    runBlocks (*a, sa, [] (int) { return 480; }, [&] (std::size_t pos) { return pos >= 4800 ? bad : good; });
    runSteady (*b, sb, 480, good);
    EXPECT_TRUE (allFinite (sa.left));
    EXPECT_EQ (firstBitDifference (sa.left, sb.left), -1);
    EXPECT_EQ (firstBitDifference (sa.right, sb.right), -1);
}

TEST (Robustness, NonFiniteSampleRateFallsBackToAWorkingRate)
{
    // Besides NaN this covers finite rates that cannot be used as given: zero, a negative one and
    // one far too high.
    for (double rate : { std::numeric_limits<double>::quiet_NaN(), 0.0, -48000.0, 1e9 })
    {
        SCOPED_TRACE (rate);
        auto engine = std::make_unique<TapeEngine>();
        engine->prepare (rate, TapeEngine::Settings {});
        EXPECT_GT (engine->getSampleRate(), 0.0f);
        // The tones are made at 48 kHz because the rate under test is no use for generating a
        // signal.
        Stereo s = makeTones (4096, 48000.0);
        runSteady (*engine, s, 512, TapeEngine::Settings {});
        EXPECT_TRUE (allFinite (s.left));
    }
}

} // namespace
} // namespace spoolwane::test
