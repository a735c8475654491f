#pragma once

// One biquad section in transposed direct form II. The sample enters and
// leaves the chain as float; the arithmetic and the memories are double, so
// low corners at high rates keep their precision.

#include "BiquadDesign.h"

namespace spoolwane
{

struct BiquadMemory
{
    double m1 = 0.0;
    double m2 = 0.0;
};

inline double runBiquad (const BiquadCoeffs& c, BiquadMemory& m, double x) noexcept
{
    const double y = c.b0 * x + m.m1;
    m.m1 = c.b1 * x - c.a1 * y + m.m2;
    m.m2 = c.b2 * x - c.a2 * y;
    return y;
}

} // namespace spoolwane
