#pragma once

// What enters the tape must be playable forever: the tape holds 8.5 s, so a
// single NaN or infinity recorded there would come back on every pass and
// poison every filter it reaches.

#include <cmath>

namespace spoolwane
{

// Far beyond any real signal (+240 dBFS) yet small enough that the tone chain's
// gains and the cubic read stay finite in single precision.
inline constexpr float kInputLimit = 1.0e12f;

// Non-finite samples become silence; absurdly large ones are limited.
inline float sanitiseInput (float x) noexcept
{
    if (std::fabs (x) <= kInputLimit) // false for NaN
        return x;
    if (std::isnan (x) || std::isinf (x))
        return 0.0f;
    return x > 0.0f ? kInputLimit : -kInputLimit;
}

} // namespace spoolwane
