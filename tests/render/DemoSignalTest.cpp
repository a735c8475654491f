/*
 * Checks the built-in demo signal by its properties rather than against stored samples. It must be
 * stereo of a sensible length, finite, below full scale and without long quiet stretches. Two
 * calls must agree sample for sample, and another sample rate must change the number of samples
 * but not the duration.
 */
#include "DemoSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using spoolwane::tools::makeDemoSignal;

// Takes the samples from begin up to but not including end. The range must not be empty, or the
// mean divides zero by zero.
double rms (const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (auto i = begin; i < end; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (end - begin));
}

TEST (DemoSignal, IsAFewSecondsOfStereoAtFortyEightKilohertz)
{
    const auto demo = makeDemoSignal();
    EXPECT_EQ (demo.sampleRateHz, 48000.0);
    ASSERT_EQ (demo.left.size(), demo.right.size());
    const double seconds = (double) demo.left.size() / demo.sampleRateHz;
    EXPECT_GE (seconds, 3.0);
    EXPECT_LE (seconds, 15.0);
}

TEST (DemoSignal, StaysInsideFullScaleAndIsNeverSilentForLong)
{
    const auto demo = makeDemoSignal();
    for (const auto* channel : { &demo.left, &demo.right })
    {
        // Comes before the peak search, since a NaN compares false with everything and would make
        // the maximum meaningless.
        ASSERT_TRUE (std::all_of (channel->begin(), channel->end(), [] (float v) { return std::isfinite (v); }));
        // The search goes by magnitude but returns the signed sample, so the result needs its own
        // abs.
        const auto peak = std::abs (*std::max_element (channel->begin(), channel->end(),
                                                       [] (float a, float b) { return std::abs (a) < std::abs (b); }));
        EXPECT_LT (peak, 0.95f);
        EXPECT_GT (peak, 0.2f);

        // Every quarter second of the music part carries sound.
        const auto window = (std::size_t) (demo.sampleRateHz / 4);
        // Windows are 12000 samples at 48 kHz and stop a second before the end, so the last second
        // may be quiet. The subtraction is unsigned and needs a channel of at least one second.
        for (std::size_t start = 0; start + window <= channel->size() - (std::size_t) demo.sampleRateHz; start += window)
            EXPECT_GT (rms (*channel, start, start + window), 0.01) << "quiet at " << start / demo.sampleRateHz << " s";
    }
}

TEST (DemoSignal, IsTheSameOnEveryCallAndWideInStereo)
{
    const auto a = makeDemoSignal();
    const auto b = makeDemoSignal();
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_NE (a.left, a.right);
}

TEST (DemoSignal, FollowsTheRequestedSampleRate)
{
    const auto at48 = makeDemoSignal (48000.0);
    const auto at441 = makeDemoSignal (44100.0);
    EXPECT_EQ (at441.sampleRateHz, 44100.0);
    // Lengths are whole samples, so the durations need not match exactly; a millisecond is about
    // 44 samples at 44.1 kHz.
    EXPECT_NEAR ((double) at441.left.size() / 44100.0, (double) at48.left.size() / 48000.0, 1.0e-3);
}

} // namespace
