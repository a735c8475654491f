// Whatever a host feeds it, the processor keeps producing usable audio:
// non-finite input is survived, silence decays without denormals, every
// supported sample rate runs, block boundaries do not change the sound, and
// a long session of wild automation stays finite and bounded.

#include "SafetySupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
 #include <xmmintrin.h>
 // The control-word test reads the x86 MXCSR register, so it is built only where these intrinsics
 // exist.
 #define SAFETY_HAS_MXCSR 1
#else
 #define SAFETY_HAS_MXCSR 0
#endif

namespace
{

// Nothing the processor emits may reach this: input is at most full scale,
// output gain is at most +12 dB and every stage after the saturator is
// bounded, so a larger value means a filter or feedback path blew up.
constexpr float kOutputBound = 64.0f;

// One stereo output, with both channels the same length.
struct Render
{
    std::vector<float> left, right;

    bool allFinite() const
    {
        return std::all_of (left.begin(), left.end(), [] (float x) { return std::isfinite (x); })
               && std::all_of (right.begin(), right.end(), [] (float x) { return std::isfinite (x); });
    }

    // Largest magnitude in either channel. std::max (p, NaN) keeps p, so a NaN does not show here;
    // check allFinite() as well.
    float peak() const
    {
        float p = 0.0f;
        for (auto* v : { &left, &right })
            for (float x : *v)
                p = std::max (p, std::abs (x));
        return p;
    }
};

// Processes `input` (two channels) in blocks of the given sizes, cycling
// through them, and returns the output.
Render process (juce::AudioProcessor& processor, const std::vector<float>& inL, const std::vector<float>& inR,
                const std::vector<int>& blockSizes)
{
    // The buffer is allocated once for the largest block, with at least one sample so that a list
    // of zeros still gives a valid buffer.
    const int maxBlock = *std::max_element (blockSizes.begin(), blockSizes.end());
    juce::AudioBuffer<float> buffer (2, std::max (1, maxBlock));
    juce::MidiBuffer midi;
    Render out;
    out.left.reserve (inL.size());
    out.right.reserve (inR.size());

    size_t pos = 0;
    // A zero-length block calls the processor but leaves `pos` where it is, so blockSizes needs at
    // least one positive entry for the loop to end.
    for (size_t b = 0; pos < inL.size(); ++b)
    {
        // The last block is cut to what is left: 144000 samples in blocks of 512 make 281 full
        // blocks and one of 128.
        const int n = static_cast<int> (std::min<size_t> (static_cast<size_t> (blockSizes[b % blockSizes.size()]),
                                                          inL.size() - pos));
        // The last argument keeps the existing memory, so changing the block length does not
        // reallocate.
        buffer.setSize (2, n, false, false, true);
        std::copy_n (inL.data() + pos, n, buffer.getWritePointer (0));
        std::copy_n (inR.data() + pos, n, buffer.getWritePointer (1));
        // Processing is in place, so the output is read back from the buffer that held the input.
        processor.processBlock (buffer, midi);
        out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
        pos += static_cast<size_t> (n);
    }
    return out;
}

// Generates the whole signal in one call, so the input does not depend on how process() later
// divides it.
void makeSignal (double sampleRate, int numSamples, std::vector<float>& left, std::vector<float>& right,
                 float peak = 0.9f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    safety::TestSignal signal (sampleRate, peak);
    signal.fill (buffer, numSamples);
    left.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples);
    right.assign (buffer.getReadPointer (1), buffer.getReadPointer (1) + numSamples);
}

// The channel layout and rate are set first, so the processor already knows them when
// prepareToPlay() runs.
void prepare (spoolwane::Spoolwane& p, double sampleRate, int maxBlock)
{
    p.setPlayConfigDetails (2, 2, sampleRate, maxBlock);
    p.prepareToPlay (sampleRate, maxBlock);
}

// Covers the half-open range [from, to). An empty range gives 0, because the divisor is at least
// 1.
double rms (const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double> (v[i]) * v[i];
    return std::sqrt (sum / static_cast<double> (std::max<size_t> (1, to - from)));
}

//==============================================================================
// Non-finite input.

enum class Poison
{
    nan,
    plusInf,
    minusInf,
    mixed
};

// One burst of bad samples. The name also becomes the test's name, so it must be unique and made
// of letters, digits or underscores.
struct NonFiniteCase
{
    const char* name;
    Poison poison;
    int lengthSamples; // how long the bad input lasts
    bool bothChannels;
    int program; // factory program to load first (0 = defaults)
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo (const NonFiniteCase& c, std::ostream* os) { *os << c.name; }

class NonFiniteInput : public ::testing::TestWithParam<NonFiniteCase>
{
};

// From this long after finite input resumes, the output must be finite
// again: the reported latency (8 ms) plus a little settling.
constexpr double kRecoveryMs = 10.0;

// Runs two processors on the same signal, one with the bad samples and one with zeros in their
// place. The first part checks how soon the output is finite again, the second that its level
// recovers.
TEST_P (NonFiniteInput, OutputIsFiniteSoonAfterFiniteInputResumesAndSoundReturns)
{
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    constexpr int total = 3 * 48000;
    constexpr int badStart = 48000;

    std::vector<float> inL, inR;
    makeSignal (rate, total, inL, inR);
    // The reference copies are taken before the signal is spoiled, so the two inputs differ only
    // in the burst.
    auto refL = inL, refR = inR;

    for (int i = 0; i < c.lengthSamples; ++i)
    {
        float bad = std::numeric_limits<float>::quiet_NaN();
        switch (c.poison)
        {
            case Poison::nan: break;
            case Poison::plusInf: bad = std::numeric_limits<float>::infinity(); break;
            case Poison::minusInf: bad = -std::numeric_limits<float>::infinity(); break;
            case Poison::mixed:
                // Repeats +infinity, -infinity, NaN, so both signs of infinity meet within a few
                // samples; adding the two gives a NaN.
                bad = i % 3 == 0 ? std::numeric_limits<float>::infinity()
                                 : (i % 3 == 1 ? -std::numeric_limits<float>::infinity()
                                               : std::numeric_limits<float>::quiet_NaN());
                break;
        }
        inL[static_cast<size_t> (badStart + i)] = bad;
        refL[static_cast<size_t> (badStart + i)] = 0.0f;
        // In a one-sided case the right input stays clean, yet the right output is still required
        // to be finite, which catches a bad value crossing channels.
        if (c.bothChannels)
        {
            inR[static_cast<size_t> (badStart + i)] = bad;
            refR[static_cast<size_t> (badStart + i)] = 0.0f;
        }
    }

    spoolwane::Spoolwane poisoned, reference;
    for (auto* p : { &poisoned, &reference })
    {
        // The program is loaded before preparation, so both processors start from its settings.
        p->setCurrentProgram (c.program);
        prepare (*p, rate, 256);
    }

    const auto out = process (poisoned, inL, inR, { 256 });
    const auto ref = process (reference, refL, refR, { 256 });

    const auto resumed = static_cast<size_t> (badStart + c.lengthSamples);
    // 10 ms at 48 kHz is 480 samples. After a burst of one sample, input resumes at 48001 and the
    // output must be finite from 48481 on.
    const auto finiteFrom = resumed + static_cast<size_t> (kRecoveryMs * 0.001 * rate);
    for (size_t i = finiteFrom; i < out.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i]))
            << "non-finite output " << (static_cast<double> (i - resumed) / rate * 1000.0)
            << " ms after finite input resumed";
    }

    // The effect has not fallen silent or stuck: over the last second it
    // sounds like the same processor fed zeros instead of the bad samples.
    const size_t lastSecond = out.left.size() - 48000;
    for (const auto& [o, r, side] : { std::tuple (&out.left, &ref.left, "left"), std::tuple (&out.right, &ref.right, "right") })
    {
        SCOPED_TRACE (side);
        const double outRms = rms (*o, lastSecond, o->size());
        const double refRms = rms (*r, lastSecond, r->size());
        // A near-silent reference would make the ratio below meaningless, so this stops the test
        // first.
        ASSERT_GT (refRms, 0.01);
        // Levels are compared within a factor of two, not sample by sample, since the burst may
        // leave a lasting difference in the processor's state.
        EXPECT_GT (outRms, 0.5 * refRms);
        EXPECT_LT (outRms, 2.0 * refRms);
    }
}

// Lengths run from a single sample through whole 256-sample blocks to half a second; 37 and 100
// end inside a block.
INSTANTIATE_TEST_SUITE_P (
    Safety, NonFiniteInput,
    ::testing::Values (NonFiniteCase { "OneNaNSampleLeft", Poison::nan, 1, false, 0 },
                       NonFiniteCase { "OnePlusInfBoth", Poison::plusInf, 1, true, 0 },
                       NonFiniteCase { "OneMinusInfBoth", Poison::minusInf, 1, true, 0 },
                       NonFiniteCase { "NaNBlockBoth", Poison::nan, 256, true, 0 },
                       NonFiniteCase { "MixedHalfSecondBoth", Poison::mixed, 24000, true, 0 },
                       NonFiniteCase { "MixedShortBurstChewedTape", Poison::mixed, 37, true, 9 },
                       NonFiniteCase { "InfLeftOnlyStudioReel", Poison::plusInf, 100, false, 6 },
                       NonFiniteCase { "NaNBlockHiFiHazeWithHum", Poison::nan, 512, true, 4 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// Denormals.

#if SAFETY_HAS_MXCSR
// Records the floating-point control word that the product's processing
// actually runs under.
class ControlWordProbe : public spoolwane::Spoolwane
{
public:
    // Stays 0 if processAudio() is never reached, which makes both flag checks fail.
    unsigned int seenInsideProcessing = 0;

    // Reads the word on entry, before the base class runs, so it shows what the surrounding
    // processBlock() has set up.
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        seenInsideProcessing = _mm_getcsr();
        spoolwane::Spoolwane::processAudio (buffer, midi);
    }
};

TEST (Denormals, ProcessingRunsWithFlushToZeroAndTheCallersControlWordIsRestored)
{
    constexpr unsigned int kFlushToZero = 0x8000u;
    constexpr unsigned int kDenormalsAreZero = 0x0040u;

    ControlWordProbe probe;
    prepare (probe, 48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;

    // Both bits are cleared first; otherwise flags already set on this thread would let the test
    // pass without the processor doing anything.
    const unsigned int callers = _mm_getcsr() & ~(kFlushToZero | kDenormalsAreZero);
    _mm_setcsr (callers);
    probe.processBlock (buffer, midi);
    const unsigned int after = _mm_getcsr();

    EXPECT_EQ (probe.seenInsideProcessing & kFlushToZero, kFlushToZero);
    EXPECT_EQ (probe.seenInsideProcessing & kDenormalsAreZero, kDenormalsAreZero);
    // Compares the whole word, so a change to the rounding mode or the exception bits fails as
    // well.
    EXPECT_EQ (after, callers);
}
#endif

// The parameter is the plain value given to "profile".
class LongSilence : public ::testing::TestWithParam<int>
{
};

// After a loud passage, 30 s of digital silence with hiss off: every output
// sample is exactly zero or a normal float, never a denormal.
TEST_P (LongSilence, DecaysWithoutDenormals)
{
    const int profile = GetParam();
    constexpr double rate = 48000.0;

    spoolwane::Spoolwane p;
    safety::setPlain (p, "noise", 0.0f);
    safety::setPlain (p, "profile", static_cast<float> (profile));
    safety::setPlain (p, "drive", 100.0f);
    safety::setPlain (p, "bias", 100.0f);
    safety::setPlain (p, "mix", 50.0f);
    prepare (p, rate, 512);

    std::vector<float> inL, inR;
    makeSignal (rate, 2 * 48000, inL, inR, 1.0f);
    // Two seconds of signal are followed by 30 seconds of exact zeros, enough for decaying
    // feedback to sink towards the denormal range.
    inL.resize (32 * 48000, 0.0f);
    inR.resize (32 * 48000, 0.0f);

    const auto out = process (p, inL, inR, { 512 });

    // A denormal is non-zero but smaller than FLT_MIN, about 1.18e-38: 1e-39 counts, 0 and 2e-38
    // do not. NaN fails that comparison, hence the separate allFinite() check.
    size_t denormals = 0, firstDenormal = 0;
    for (size_t i = 2 * 48000; i < out.left.size(); ++i)
        for (float x : { out.left[i], out.right[i] })
            if (x != 0.0f && std::abs (x) < FLT_MIN)
                if (denormals++ == 0)
                    firstDenormal = i;

    EXPECT_EQ (denormals, 0u) << "first at " << static_cast<double> (firstDenormal) / rate << " s";
    EXPECT_TRUE (out.allFinite());
}

// The upper end is excluded, so this runs profiles 0 to 7.
INSTANTIATE_TEST_SUITE_P (Safety, LongSilence, ::testing::Range (0, 8));

//==============================================================================
// Sample rates.

class SampleRates : public ::testing::TestWithParam<double>
{
};

// Renders three passes through one processor without preparing it again, so the parameter changes
// meet the state left by the pass before.
TEST_P (SampleRates, PreparesReportsLatencyAndRunsFiniteThroughMotorAndProfileChanges)
{
    const double rate = GetParam();
    // One and a half seconds, rounded down: 11025 Hz gives 16537 samples.
    const int samples = static_cast<int> (rate * 1.5);

    spoolwane::Spoolwane p;
    p.setCurrentProgram (9); // every random process at full tilt
    prepare (p, rate, 512);
    // Latency is 8 ms rounded to the nearest sample: 44100 Hz gives 352.8, so 353, and 11025 Hz
    // gives 88.2, so 88.
    EXPECT_EQ (p.getLatencySamples(), static_cast<int> (std::lround (0.008 * rate)));

    std::vector<float> inL, inR;
    makeSignal (rate, samples, inL, inR, 1.0f);

    const auto first = process (p, inL, inR, { 512 });
    // Set between passes, so the next block processed is the first to meet all four changes.
    safety::setPlain (p, "running", 0.0f);
    safety::setPlain (p, "time", 0.5f);
    safety::setPlain (p, "profile", 3.0f);
    safety::setPlain (p, "crush", 100.0f);
    const auto stopping = process (p, inL, inR, { 512 });
    safety::setPlain (p, "running", 1.0f);
    safety::setPlain (p, "profile", 7.0f);
    const auto starting = process (p, inL, inR, { 512 });

    for (const auto* r : { &first, &stopping, &starting })
    {
        EXPECT_TRUE (r->allFinite());
        EXPECT_LT (r->peak(), kOutputBound);
    }
    // Silence is finite and bounded too, so the checks above would accept it; this one rules it
    // out for the first pass.
    EXPECT_GT (first.peak(), 0.01f) << "no sound at all";
}

INSTANTIATE_TEST_SUITE_P (Safety, SampleRates,
                          ::testing::Values (8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0,
                                             96000.0, 176400.0, 192000.0, 352800.0, 384000.0),
                          [] (const auto& testInfo) { return std::to_string (static_cast<int> (testInfo.param)) + "Hz"; });

//==============================================================================
// Block sizes.

struct BlockCase
{
    const char* name;
    int program;
    // Sets "running" to 0 after preparation, so the stop takes place during the render.
    bool motorStopped;
};

void PrintTo (const BlockCase& c, std::ostream* os) { *os << c.name; }

class BlockSizes : public ::testing::TestWithParam<BlockCase>
{
};

// With no parameter changing, the sound depends only on the input, never on
// how the host cuts it into blocks: empty, single-sample, odd, larger than
// announced, and irregular blocks give the same samples bit for bit.
TEST_P (BlockSizes, IrregularBlocksGiveBitIdenticalOutput)
{
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    constexpr int samples = 3 * 48000;

    std::vector<float> inL, inR;
    makeSignal (rate, samples, inL, inR);

    std::vector<int> irregular = { 0, 1, 7, 8192, 333, 0, 64, 1, 4097, 2, 511, 8191, 3 };
    safety::TestRandom random (5);
    for (int i = 0; i < 200; ++i)
        irregular.push_back (random.below (1500));

    // Each render builds its own processor, so nothing carries over from one to the other. Equal
    // output therefore also needs any random process to repeat from a fresh start.
    const auto render = [&] (const std::vector<int>& sizes) {
        spoolwane::Spoolwane p;
        p.setCurrentProgram (c.program);
        prepare (p, rate, 8192);
        if (c.motorStopped)
            safety::setPlain (p, "running", 0.0f);
        return process (p, inL, inR, sizes);
    };

    const auto steady = render ({ 512 });
    const auto varied = render (irregular);

    ASSERT_EQ (steady.left.size(), varied.left.size());
    // The full length stands for "no difference found", which the check below relies on.
    size_t firstDifference = steady.left.size();
    // memcmp compares bits where == compares values: 0.0 and -0.0 count as different, and two NaNs
    // with the same bits as equal.
    for (size_t i = 0; i < steady.left.size(); ++i)
        if (std::memcmp (&steady.left[i], &varied.left[i], sizeof (float)) != 0
            || std::memcmp (&steady.right[i], &varied.right[i], sizeof (float)) != 0)
        {
            firstDifference = i;
            break;
        }

    EXPECT_EQ (firstDifference, steady.left.size()) << "outputs differ from sample " << firstDifference;
    // Two silent renders would match as well, so some sound is required.
    EXPECT_GT (steady.peak(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Safety, BlockSizes,
                          ::testing::Values (BlockCase { "Defaults", 0, false }, BlockCase { "ChewedTape", 9, false },
                                             BlockCase { "RewoundVhs", 5, false },
                                             BlockCase { "MotorStopping", 2, true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// A long session.

// Ten minutes at 48 kHz in 512-sample blocks; before every block every
// parameter jumps to a random value, and Vary wanders on every float
// parameter at a changing rate with a moving play head.
TEST (LongSession, TenMinutesOfRandomAutomationStayFiniteAndBounded)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    // 600 s x 48000 / 512 is 56250 blocks.
    constexpr int blocks = static_cast<int> (600.0 * rate / block);

    spoolwane::Spoolwane p;
    safety::ScriptedPlayHead head;
    // The processor is given a pointer to a local object that is destroyed before it, so the
    // pointer is cleared after the loop.
    p.setPlayHead (&head);
    prepare (p, rate, block);

    const auto& params = p.getParameters();
    safety::TestRandom random (2024);
    safety::TestSignal signal (rate, 1.0f);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    float peak = 0.0f;
    int firstBad = -1;
    // Stops after the first bad block, so firstBad names the block where trouble began.
    for (int b = 0; b < blocks && firstBad < 0; ++b)
    {
        for (auto* param : params)
            param->setValueNotifyingHost (random.unit());

        // Every 200 blocks, about 2.1 s of audio, so each Vary setting has time to act before the
        // next replaces it.
        if (b % 200 == 0)
        {
            for (int i = 0; i < params.size(); ++i)
                p.setVaryAmount (i, random.unit() * 0.5f);
            p.setVaryRate (random.below (17));
            head.playing = random.below (2) == 0;
            head.bpm = 20.0 + 300.0 * random.unit();
        }

        signal.fill (buffer, block);
        p.processBlock (buffer, midi);
        // Moved on after processing, so the processor sees the position at which the block starts.
        head.advance (block, rate);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float x = buffer.getSample (ch, i);
                // Checked block by block, so ten minutes of output need not be stored. Infinity
                // and NaN are tested apart from the bound, because a NaN compares false with it.
                if (! std::isfinite (x) || std::abs (x) >= kOutputBound)
                    firstBad = b;
                peak = std::max (peak, std::abs (x));
            }
    }
    p.setPlayHead (nullptr);

    RecordProperty ("peak", std::to_string (peak));
    EXPECT_EQ (firstBad, -1) << "output left the bound in block " << firstBad << " (peak " << peak << ")";
    EXPECT_GT (peak, 0.01f);
}

} // namespace
