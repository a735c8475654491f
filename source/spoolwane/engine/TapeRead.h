#pragma once

// Reading the tape between samples: a four-point Catmull-Rom cubic, smooth
// enough for slowly moving heads and cheap enough for four taps per channel.

#include <cmath>
#include <cstdint>

namespace spoolwane
{

// positionSamples on the write count's scale; negative positions wrap through
// the mask like any other. line has mask + 1 samples, a power of two.
inline float readTape (const float* line, std::int64_t mask, double positionSamples) noexcept
{
    // floor() without a library call on baseline x86-64; exact for any position
    // a tape can reach.
    auto i = static_cast<std::int64_t> (positionSamples);
    if (static_cast<double> (i) > positionSamples)
        --i;
    const auto t = static_cast<float> (positionSamples - static_cast<double> (i));
    const float p0 = line[(i - 1) & mask];
    const float p1 = line[i & mask];
    const float p2 = line[(i + 1) & mask];
    const float p3 = line[(i + 2) & mask];
    const float c1 = 0.5f * (p2 - p0);
    const float c2 = p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3;
    const float c3 = 0.5f * (p3 - p0) + 1.5f * (p1 - p2);
    return ((c3 * t + c2) * t + c1) * t + p1;
}

} // namespace spoolwane
