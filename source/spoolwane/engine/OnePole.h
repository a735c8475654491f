#pragma once

// One-pole smoothing coefficients, v += (target - v) * k. All in single
// precision: the engine's smoothers and their coefficients are float.

#include <algorithm>
#include <cmath>

namespace spoolwane
{

inline constexpr float kTwoPiF = 6.2831855f;

// Time constant tauSeconds > 0, rate sampleRateHz > 0.
inline float onePoleCoefficientForTime (float tauSeconds, float sampleRateHz) noexcept
{
    return 1.0f - std::exp (-1.0f / (tauSeconds * sampleRateHz));
}

// Corner in Hz, limited to maxFraction of the rate so the pole stays stable.
inline float onePoleCoefficientForCorner (float cornerHz, float maxFraction, float sampleRateHz) noexcept
{
    return 1.0f - std::exp (-(kTwoPiF * std::min (cornerHz, maxFraction * sampleRateHz) / sampleRateHz));
}

// The corner already multiplied by 2 pi, as stored for the drift noises.
inline float onePoleCoefficientForAngularCorner (float radiansPerSecond, float sampleRateHz) noexcept
{
    return 1.0f - std::exp (-radiansPerSecond / sampleRateHz);
}

} // namespace spoolwane
