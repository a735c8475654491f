// Loads the built LV2 bundle with Debian's lilv, as LV2 hosts do, and checks
// what such a host sees: the plug-in under its URI, its ports, latency,
// presets and audio.

#include "Lv2TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace lv2test;

// Holds no state: each test loads its own host, so control values and leftover audio do not pass
// from one test to the next.
class Lv2HostTest : public ::testing::Test
{
protected:
    static std::vector<float> run (Lv2Host& host, const std::vector<float>& input, int blockSize)
    {
        return runThrough (host, input, blockSize);
    }
};

TEST_F (Lv2HostTest, InstantiatesWithStereoAudioAndNoMidi)
{
    Lv2Host host (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
    // An assertion, not an expectation, because the checks below mean little without an instance.
    ASSERT_TRUE (host.isLoaded()) << host.getError();
    EXPECT_EQ (host.getName(), "Corvale Umberine");
    EXPECT_EQ (host.getNumAudioInputs(), 2);
    EXPECT_EQ (host.getNumAudioOutputs(), 2);
    EXPECT_FALSE (host.hasMidiPort());
}

TEST_F (Lv2HostTest, OffersTheTenProgramsAsPresets)
{
    Lv2Host host (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    auto labels = host.getPresetLabels();
    std::vector<std::string> expected { "Init",       "Sunday Cassette", "Chrome Glow", "Bedroom Four-Track",
                                        "Hi-Fi Haze", "Rewound VHS",     "Studio Reel", "Pocket Memo",
                                        "Block Party 86", "Chewed Tape" };
    // RDF has no order; compare as sets.
    std::sort (labels.begin(), labels.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (labels, expected);
}

// The expected latency is 8 ms in whole samples: 48000 * 0.008 = 384, and 44100 * 0.008 = 352.8,
// which rounds to 353.
struct Lv2LatencyCase
{
    double sampleRateHz;
    float latencySamples;
};

// Adds only the parameter interface, because Lv2HostTest already derives from ::testing::Test and
// TestWithParam would bring in a second copy of it.
class Lv2HostLatency : public Lv2HostTest, public ::testing::WithParamInterface<Lv2LatencyCase>
{
};

TEST_P (Lv2HostLatency, ReportsEightMillisecondsOnItsLatencyPort)
{
    const auto c = GetParam();
    Lv2Host host (bundleParent(), kPluginUri, c.sampleRateHz, kMaxBlock);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    // The port is written while running.
    run (host, makeTone (kMaxBlock, c.sampleRateHz), kMaxBlock);
    // Exact comparison works here, as whole numbers of this size have an exact float value.
    EXPECT_EQ (host.getControlOutput ("latency"), c.latencySamples);
}

INSTANTIATE_TEST_SUITE_P (Rates, Lv2HostLatency,
                          ::testing::Values (Lv2LatencyCase { 48000.0, 384.0f }, Lv2LatencyCase { 44100.0, 353.0f }));

class Lv2HostBlocks : public Lv2HostTest, public ::testing::WithParamInterface<int>
{
};

TEST_P (Lv2HostBlocks, ProcessesAToneIntoFiniteNonSilentStereo)
{
    const int blockSize = GetParam();
    Lv2Host host (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    // Half a second keeps the 8 ms of latency at the start a small part of the level measured
    // below.
    const auto input = makeTone ((int) kSampleRateHz / 2, kSampleRateHz);
    const auto output = run (host, input, blockSize);
    ASSERT_EQ (output.size(), 2 * input.size());

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + std::to_string (ch));
        // The output holds the whole left channel followed by the whole right one, so channel 1
        // starts at input.size().
        const auto begin = output.begin() + (std::ptrdiff_t) (ch * input.size());
        const auto end = begin + (std::ptrdiff_t) input.size();
        EXPECT_TRUE (std::all_of (begin, end, [] (float y) { return std::isfinite (y); }));
        double sumSquares = 0.0;
        for (auto it = begin; it != end; ++it)
            sumSquares += (double) *it * *it;
        const double rms = std::sqrt (sumSquares / (double) input.size());
        // The bounds are wide on purpose: they catch silence and runaway gain, not small changes
        // in tone. A full-scale sine has an RMS of about 0.707.
        EXPECT_GT (rms, 0.01) << "output is (nearly) silent";
        EXPECT_LT (rms, 1.0) << "output is far louder than the input";
    }
}

// 1 is the smallest block length the host announces in its options, and 100 is not a power of two.
INSTANTIATE_TEST_SUITE_P (BlockSizes, Lv2HostBlocks, ::testing::Values (512, 100, 1));

} // namespace
