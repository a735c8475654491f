#pragma once

// Reading the tape between samples: a four-point Catmull-Rom cubic, smooth
// enough for slowly moving heads and cheap enough for four taps per channel.

#include <xmmintrin.h>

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

// Both channels at the same position, left in lane 0 and right in lane 1:
// each lane performs exactly the operations of readTape(), so the samples are
// the same, for one set of instructions instead of two.
inline __m128 readTapeStereo (const float* left, const float* right, std::int64_t mask, double positionSamples) noexcept
{
    auto i = static_cast<std::int64_t> (positionSamples);
    if (static_cast<double> (i) > positionSamples)
        --i;
    const __m128 t = _mm_set1_ps (static_cast<float> (positionSamples - static_cast<double> (i)));
    const auto pair = [=] (std::int64_t k) {
        const std::int64_t at = k & mask;
        return _mm_unpacklo_ps (_mm_load_ss (left + at), _mm_load_ss (right + at));
    };
    const __m128 p0 = pair (i - 1);
    const __m128 p1 = pair (i);
    const __m128 p2 = pair (i + 1);
    const __m128 p3 = pair (i + 2);
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 c1 = _mm_mul_ps (half, _mm_sub_ps (p2, p0));
    const __m128 c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (p0, _mm_mul_ps (_mm_set1_ps (2.5f), p1)), _mm_mul_ps (_mm_set1_ps (2.0f), p2)),
                                  _mm_mul_ps (half, p3));
    const __m128 c3 = _mm_add_ps (_mm_mul_ps (half, _mm_sub_ps (p3, p0)), _mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (p1, p2)));
    return _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, t), c2), t), c1), t), p1);
}

} // namespace spoolwane
