#pragma once

// Second-order section coefficients and their design from one profile band,
// after the Audio EQ Cookbook (shelves driven by Q, not by shelf slope).

#include "MachineProfiles.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace spoolwane
{

// Normalised by a0. The identity section passes its input unchanged.
struct BiquadCoeffs
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// Above 0.45 of the rate the cookbook's prewarping runs away, so higher corners
// are designed at that limit; a Q near zero would divide by zero.
inline constexpr double kMaxCornerFraction = 0.45;
inline constexpr double kMinQ = 0.05;

// sampleRateHz > 0. Unknown band types design the identity section.
inline BiquadCoeffs designBiquad (const EqBand& band, double sampleRateHz) noexcept
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    const double frequencyHz = std::min (static_cast<double> (band.frequency), kMaxCornerFraction * sampleRateHz);
    const double w0 = twoPi * frequencyHz / sampleRateHz;
    const double c = std::cos (w0);
    const double s = std::sin (w0);
    const double A = std::pow (10.0, static_cast<double> (band.gainDb) / 40.0);
    const double alpha = s / (2.0 * std::max (static_cast<double> (band.q), kMinQ));
    const double K = std::tan (w0 / 2.0);
    const double rootA = std::sqrt (A);

    double a0 = 1.0;
    BiquadCoeffs r;
    switch (band.type)
    {
        case HighPass:
            a0 = 1.0 + alpha;
            r = { (1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, -2.0 * c, 1.0 - alpha };
            break;
        case LowPass:
            a0 = 1.0 + alpha;
            r = { (1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, -2.0 * c, 1.0 - alpha };
            break;
        case HighPass1:
            a0 = K + 1.0;
            r = { 1.0, -1.0, 0.0, K - 1.0, 0.0 };
            break;
        case LowPass1:
            a0 = K + 1.0;
            r = { K, K, 0.0, K - 1.0, 0.0 };
            break;
        case Peak:
            a0 = 1.0 + alpha / A;
            r = { 1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A, -2.0 * c, 1.0 - alpha / A };
            break;
        case LowShelf:
            a0 = (A + 1.0) + (A - 1.0) * c + 2.0 * rootA * alpha;
            r = { A * ((A + 1.0) - (A - 1.0) * c + 2.0 * rootA * alpha),
                  2.0 * A * ((A - 1.0) - (A + 1.0) * c),
                  A * ((A + 1.0) - (A - 1.0) * c - 2.0 * rootA * alpha),
                  -2.0 * ((A - 1.0) + (A + 1.0) * c),
                  (A + 1.0) + (A - 1.0) * c - 2.0 * rootA * alpha };
            break;
        case HighShelf:
            a0 = (A + 1.0) - (A - 1.0) * c + 2.0 * rootA * alpha;
            r = { A * ((A + 1.0) + (A - 1.0) * c + 2.0 * rootA * alpha),
                  -2.0 * A * ((A - 1.0) + (A + 1.0) * c),
                  A * ((A + 1.0) + (A - 1.0) * c - 2.0 * rootA * alpha),
                  2.0 * ((A - 1.0) - (A + 1.0) * c),
                  (A + 1.0) - (A - 1.0) * c - 2.0 * rootA * alpha };
            break;
        default:
            return BiquadCoeffs {};
    }

    r.b0 /= a0;
    r.b1 /= a0;
    r.b2 /= a0;
    r.a1 /= a0;
    r.a2 /= a0;
    return r;
}

// Exact complex response of a section at frequencyHz, for checking designs.
inline std::complex<double> biquadResponse (const BiquadCoeffs& c, double frequencyHz, double sampleRateHz) noexcept
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    const std::complex<double> zInv = std::polar (1.0, -twoPi * frequencyHz / sampleRateHz);
    const std::complex<double> zInv2 = zInv * zInv;
    return (c.b0 + c.b1 * zInv + c.b2 * zInv2) / (1.0 + c.a1 * zInv + c.a2 * zInv2);
}

inline double biquadMagnitudeDb (const BiquadCoeffs& c, double frequencyHz, double sampleRateHz) noexcept
{
    return 20.0 * std::log10 (std::abs (biquadResponse (c, frequencyHz, sampleRateHz)));
}

} // namespace spoolwane
