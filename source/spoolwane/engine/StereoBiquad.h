#pragma once

// The same biquad section run on the left and right channel at once, one
// channel per SIMD lane. Each lane performs exactly the scalar operations of
// runBiquad() in the same order, so results are identical to running the
// channels one after the other.

#include "Biquad.h"

#include <emmintrin.h>

namespace spoolwane
{

// A pair of samples or memories: lane 0 left, lane 1 right.
using StereoDouble = __m128d;

inline StereoDouble makeStereo (double left, double right) noexcept { return _mm_set_pd (right, left); }
inline double leftOf (StereoDouble v) noexcept { return _mm_cvtsd_f64 (v); }
inline double rightOf (StereoDouble v) noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

// Double to float and back in both lanes: the rounding the chain applies
// between sections.
inline StereoDouble roundToFloat (StereoDouble v) noexcept { return _mm_cvtps_pd (_mm_cvtpd_ps (v)); }

struct StereoBiquadMemory
{
    StereoDouble m1 = _mm_setzero_pd();
    StereoDouble m2 = _mm_setzero_pd();

    void load (const BiquadMemory& left, const BiquadMemory& right) noexcept
    {
        m1 = makeStereo (left.m1, right.m1);
        m2 = makeStereo (left.m2, right.m2);
    }

    void store (BiquadMemory& left, BiquadMemory& right) const noexcept
    {
        left = { leftOf (m1), leftOf (m2) };
        right = { rightOf (m1), rightOf (m2) };
    }
};

// Coefficients broadcast to both lanes once, outside the sample loop.
struct StereoBiquadCoeffs
{
    StereoDouble b0, b1, b2, a1, a2;

    StereoBiquadCoeffs() = default;
    explicit StereoBiquadCoeffs (const BiquadCoeffs& c) noexcept { set (c); }

    void set (const BiquadCoeffs& c) noexcept
    {
        b0 = _mm_set1_pd (c.b0);
        b1 = _mm_set1_pd (c.b1);
        b2 = _mm_set1_pd (c.b2);
        a1 = _mm_set1_pd (c.a1);
        a2 = _mm_set1_pd (c.a2);
    }
};

inline StereoDouble runStereoBiquad (const StereoBiquadCoeffs& c, StereoBiquadMemory& m, StereoDouble x) noexcept
{
    const StereoDouble y = _mm_add_pd (_mm_mul_pd (c.b0, x), m.m1);
    m.m1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (c.b1, x), _mm_mul_pd (c.a1, y)), m.m2);
    m.m2 = _mm_sub_pd (_mm_mul_pd (c.b2, x), _mm_mul_pd (c.a2, y));
    return y;
}

} // namespace spoolwane
