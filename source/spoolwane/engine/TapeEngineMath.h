#pragma once

// Small pieces of arithmetic shared by the engine's translation units.

#include "LogCoshTail.h"

#include <algorithm>
#include <cmath>

namespace spoolwane::tape_math
{

// Motor glide: an exponential with this many time constants over the glide
// time, so it starts quickly and settles gently.
inline constexpr double kGlideConstants = 2.4;
inline const double kGlideFloor = std::exp (-kGlideConstants); // e^-2.4
inline const double kGlideSpan = 1.0 - kGlideFloor;

inline constexpr double kLn2 = 0.69314718055994530942;

inline float limit (float v, float lo, float hi) noexcept { return std::min (std::max (v, lo), hi); }

// |x + b| with b the bias offset: the argument of the log-cosh below.
inline double saturatorMagnitude (double x, double bias) noexcept { return std::fabs (x + bias); }

// logcosh(x + b) - x * tanh(b): the antiderivative of the biased tanh, from
// the magnitude |x + b| and log1p(e^(-2|x + b|)) (see LogCoshTail.h).
inline double saturatorAntiderivative (double x, double magnitude, double logTerm, double tanhBias) noexcept
{
    return magnitude + logTerm - kLn2 - x * tanhBias;
}

inline double saturatorAntiderivative (double x, double bias, double tanhBias) noexcept
{
    const double magnitude = saturatorMagnitude (x, bias);
    return saturatorAntiderivative (x, magnitude, LogCoshTail::evaluate (magnitude), tanhBias);
}

} // namespace spoolwane::tape_math
