// Hosts lay out a plug-in's audio buffers as they like: apart, an input and
// its output in one buffer (in place), the channels crossed over, one buffer
// for both outputs, an output left unconnected. The plug-in works in the
// host's output buffers where it safely can; whatever the layout, each
// connected output must receive exactly what separate buffers would hold.

#include "Lv2TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace lv2test;

// Two different channels, so a crossed-over or mixed-up channel shows.
std::vector<float> channelTone (int channel, int numSamples)
{
    std::vector<float> tone ((std::size_t) numSamples);
    const double hz = channel == 0 ? 220.0 : 331.0;
    for (int i = 0; i < numSamples; ++i)
        tone[(std::size_t) i] = (float) ((channel == 0 ? 0.3 : 0.2) * std::sin (2.0 * M_PI * hz * i / kSampleRateHz));
    return tone;
}

enum class Layout
{
    apart,
    inPlace,       // output n in input n's buffer
    crossed,       // output n in the other input's buffer
    sharedOutput,  // both outputs in one buffer: the right one is kept
    leftUnconnected
};

struct LayoutCase
{
    const char* name;
    Layout layout;
};

// Runs both tones through a fresh instance with the given layout, in blocks
// of `blockSize`; returns what the host finds in its left and right outputs
// (empty for an unconnected one).
std::array<std::vector<float>, 2> render (Layout layout, int numSamples, int blockSize)
{
    Lv2Host host (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
    EXPECT_TRUE (host.isLoaded()) << host.getError();
    const std::array<std::vector<float>, 2> tones { channelTone (0, numSamples), channelTone (1, numSamples) };

    std::array<std::vector<float>, 2> result;
    for (auto& channel : result)
        channel.assign ((std::size_t) numSamples, 0.0f);

    std::array<std::vector<float>, 2> bufferA, bufferB; // per channel: an input's and an output's buffer
    for (int ch = 0; ch < 2; ++ch)
    {
        bufferA[(std::size_t) ch].resize ((std::size_t) blockSize);
        bufferB[(std::size_t) ch].resize ((std::size_t) blockSize);
    }

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        for (int ch = 0; ch < 2; ++ch)
            std::memcpy (bufferA[(std::size_t) ch].data(), tones[(std::size_t) ch].data() + start, sizeof (float) * (std::size_t) n);

        const float* ins[] = { bufferA[0].data(), bufferA[1].data() };
        float* outs[] = { bufferB[0].data(), bufferB[1].data() };
        switch (layout)
        {
            case Layout::apart: break;
            case Layout::inPlace: outs[0] = bufferA[0].data(); outs[1] = bufferA[1].data(); break;
            case Layout::crossed: outs[0] = bufferA[1].data(); outs[1] = bufferA[0].data(); break;
            case Layout::sharedOutput: outs[1] = outs[0]; break;
            case Layout::leftUnconnected: outs[0] = nullptr; break;
        }
        host.process (ins, outs, n);

        for (int ch = 0; ch < 2; ++ch)
            if (outs[ch] != nullptr)
                std::memcpy (result[(std::size_t) ch].data() + start, outs[ch], sizeof (float) * (std::size_t) n);
    }

    if (layout == Layout::sharedOutput)
        result[0].clear();
    if (layout == Layout::leftUnconnected)
        result[0].clear();
    return result;
}

class Lv2BufferLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (Lv2BufferLayout, EveryConnectedOutputHoldsWhatSeparateBuffersWould)
{
    // A second and a bit: past the latency, and the last block is short.
    constexpr int kSamples = 48000 + 300;
    constexpr int kBlock = 512;
    const auto expected = render (Layout::apart, kSamples, kBlock);
    const auto actual = render (GetParam().layout, kSamples, kBlock);

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + std::to_string (ch));
        ASSERT_EQ (expected[(std::size_t) ch].size(), (std::size_t) kSamples);
        if (actual[(std::size_t) ch].empty())
            continue; // not connected, or overwritten by the other channel
        std::size_t firstDifference = 0;
        while (firstDifference < (std::size_t) kSamples
               && std::memcmp (&expected[(std::size_t) ch][firstDifference], &actual[(std::size_t) ch][firstDifference], sizeof (float)) == 0)
            ++firstDifference;
        EXPECT_EQ (firstDifference, (std::size_t) kSamples) << "outputs differ from sample " << firstDifference;
    }
    // The two channels differ, so the comparison would notice them swapped.
    EXPECT_NE (expected[0], expected[1]);
}

INSTANTIATE_TEST_SUITE_P (Layouts, Lv2BufferLayout,
                          ::testing::Values (LayoutCase { "inPlace", Layout::inPlace },
                                             LayoutCase { "crossed", Layout::crossed },
                                             LayoutCase { "sharedOutput", Layout::sharedOutput },
                                             LayoutCase { "leftUnconnected", Layout::leftUnconnected }),
                          [] (const ::testing::TestParamInfo<LayoutCase>& c) { return std::string (c.param.name); });

} // namespace
