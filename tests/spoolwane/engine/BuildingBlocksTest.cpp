/*
 * Checks the engine's small parts one at a time: filter design and filtering, the random
 * generator, interpolated tape reads, drift noise, profile lookup and input guarding. Filter
 * coefficients are judged against prototypeResponse, which works from the analog formulas, and the
 * running filter is then judged against the response of those coefficients. Elsewhere the expected
 * values are literals, simple formulas or a second call that must agree. Where results are
 * compared for equality, a change in rounding or in the order of arithmetic can fail a test.
 */
#include "Biquad.h"
#include "BiquadDesign.h"
#include "DriftNoise.h"
#include "MachineProfiles.h"
#include "SampleGuard.h"
#include "TapeRead.h"
#include "XorShiftRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace spoolwane
{
namespace
{

//==============================================================================
// Analog prototypes of the cookbook, evaluated at the bilinear-warped
// frequency: an independent route to the response the design must have.
std::complex<double> prototypeResponse (const EqBand& band, double sampleRate, double frequencyHz)
{
    const double pi = 3.14159265358979323846;
    // These two limits have to match the ones in designBiquad. At 32000 Hz a 21000 Hz corner is
    // evaluated at 0.45 * 32000 = 14400 Hz.
    const double f0 = std::min ((double) band.frequency, 0.45 * sampleRate);
    const double q = std::max ((double) band.q, 0.05);
    // Dividing by 40 makes A the square root of the linear gain, because the formulas apply it
    // twice. At the centre of a peak s is j, and the response reduces to A / (1 / A) = A squared;
    // 6 dB gives A = 1.413 and a gain of 1.995.
    const double A = std::pow (10.0, band.gainDb / 40.0);
    // Dividing by the corner's own tangent normalises the axis: at the corner frequency s is
    // exactly j.
    const std::complex<double> s (0.0, std::tan (pi * frequencyHz / sampleRate) / std::tan (pi * f0 / sampleRate));
    const std::complex<double> s2 = s * s;
    switch (band.type)
    {
        case LowPass: return 1.0 / (s2 + s / q + 1.0);
        case HighPass: return s2 / (s2 + s / q + 1.0);
        case LowPass1: return 1.0 / (s + 1.0);
        case HighPass1: return s / (s + 1.0);
        case Peak: return (s2 + s * (A / q) + 1.0) / (s2 + s / (A * q) + 1.0);
        case LowShelf: return A * (s2 + s * (std::sqrt (A) / q) + A) / (A * s2 + s * (std::sqrt (A) / q) + 1.0);
        case HighShelf: return A * (A * s2 + s * (std::sqrt (A) / q) + 1.0) / (s2 + s * (std::sqrt (A) / q) + A);
        // A flat response, matching the pass-through design for unknown types.
        default: return 1.0;
    }
}

struct DesignCase
{
    const char* name;
    EqBand band;
    double sampleRate;
};

class DesignBiquadTest : public ::testing::TestWithParam<DesignCase>
{
};

TEST_P (DesignBiquadTest, MatchesCookbookPrototypeAtManyFrequencies)
{
    const auto& c = GetParam();
    const BiquadCoeffs coeffs = designBiquad (c.band, c.sampleRate);
    // The last point follows the sample rate and stays below half of it, where the tangent in the
    // prototype would blow up.
    for (double f : { 20.0, 63.0, 250.0, 1000.0, 2999.0, 8000.0, 15000.0, 0.49 * c.sampleRate })
    {
        SCOPED_TRACE (::testing::Message() << c.name << " at " << f << " Hz");
        const double expected = std::abs (prototypeResponse (c.band, c.sampleRate, f));
        const double actual = std::abs (biquadResponse (coeffs, f, c.sampleRate));
        // The tolerance is relative for responses above 1 and absolute below, so deep stop-band
        // values near zero don't need an impossible relative precision.
        EXPECT_NEAR (actual, expected, 1e-9 * std::max (1.0, expected));
    }
}

INSTANTIATE_TEST_SUITE_P (
    Bands, DesignBiquadTest,
    ::testing::Values (DesignCase { "LowPass", { LowPass, 4500.0f, 0.54f, 0.0f }, 48000.0 },
                       DesignCase { "HighPass", { HighPass, 300.0f, 1.31f, 0.0f }, 48000.0 },
                       DesignCase { "LowPass1", { LowPass1, 10000.0f, 0.71f, 0.0f }, 44100.0 },
                       DesignCase { "HighPass1", { HighPass1, 120.0f, 0.71f, 0.0f }, 96000.0 },
                       DesignCase { "Peak boost", { Peak, 110.0f, 0.9f, 5.0f }, 48000.0 },
                       DesignCase { "Peak cut", { Peak, 3500.0f, 0.9f, -0.8f }, 44100.0 },
                       DesignCase { "LowShelf", { LowShelf, 120.0f, 0.71f, 0.8f }, 48000.0 },
                       DesignCase { "HighShelf emphasis", { HighShelf, 3000.0f, 0.71f, 5.0f }, 48000.0 },
                       DesignCase { "HighShelf cut", { HighShelf, 12000.0f, 0.71f, -1.5f }, 192000.0 },
                       DesignCase { "Corner above limit", { LowPass, 21000.0f, 0.71f, 0.0f }, 32000.0 }));

TEST (DesignBiquad, CornerAboveLimitIsDesignedAtLimit)
{
    struct Case { double rate; float requested; float designedAt; };
    // The third number is 0.45 times the rate: 0.45 * 44100 = 19845 and 0.45 * 32000 = 14400.
    for (const Case c : { Case { 44100.0, 21000.0f, 19845.0f }, Case { 32000.0, 21000.0f, 14400.0f } })
    {
        SCOPED_TRACE (c.rate);
        const auto a = designBiquad ({ LowPass, c.requested, 0.71f, 0.0f }, c.rate);
        const auto b = designBiquad ({ LowPass, c.designedAt, 0.71f, 0.0f }, c.rate);
        EXPECT_EQ (a.b0, b.b0);
        EXPECT_EQ (a.b1, b.b1);
        EXPECT_EQ (a.a1, b.a1);
        EXPECT_EQ (a.a2, b.a2);
    }
}

TEST (DesignBiquad, QAtOrBelowTheMinimumIsTreatedAsMinimum)
{
    const auto atZero = designBiquad ({ Peak, 1000.0f, 0.0f, 6.0f }, 48000.0);
    // A negative Q, a small one and one just under the 0.05 minimum must all give the design for
    // zero.
    for (float q : { -1.0f, 0.01f, 0.049f })
    {
        SCOPED_TRACE (q);
        const auto d = designBiquad ({ Peak, 1000.0f, q, 6.0f }, 48000.0);
        EXPECT_EQ (d.b0, atZero.b0);
        EXPECT_EQ (d.b2, atZero.b2);
        EXPECT_EQ (d.a2, atZero.a2);
    }
    // ...and that minimum is 0.05: compare with the prototype at that Q, off
    // the centre where the Q shows.
    for (double f : { 100.0, 1000.0, 5000.0 })
        EXPECT_NEAR (std::abs (biquadResponse (atZero, f, 48000.0)),
                     std::abs (prototypeResponse ({ Peak, 1000.0f, 0.0f, 6.0f }, 48000.0, f)), 1e-9)
            << f;
    EXPECT_TRUE (std::isfinite (atZero.b0) && std::isfinite (atZero.a1));
}

TEST (DesignBiquad, UnusedArgumentsPlayNoPart)
{
    const auto same = [] (const BiquadCoeffs& a, const BiquadCoeffs& b) {
        return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
    };
    // First-order sections ignore Q and gain, second-order passes ignore gain.
    EXPECT_TRUE (same (designBiquad ({ LowPass1, 800.0f, 0.3f, 9.0f }, 48000.0), designBiquad ({ LowPass1, 800.0f, 4.0f, 0.0f }, 48000.0)));
    EXPECT_TRUE (same (designBiquad ({ HighPass1, 800.0f, 0.3f, 9.0f }, 48000.0), designBiquad ({ HighPass1, 800.0f, 4.0f, 0.0f }, 48000.0)));
    EXPECT_TRUE (same (designBiquad ({ LowPass, 800.0f, 0.7f, 9.0f }, 48000.0), designBiquad ({ LowPass, 800.0f, 0.7f, -3.0f }, 48000.0)));
    EXPECT_TRUE (same (designBiquad ({ HighPass, 800.0f, 0.7f, 9.0f }, 48000.0), designBiquad ({ HighPass, 800.0f, 0.7f, -3.0f }, 48000.0)));
    // Unknown types pass the signal through.
    EXPECT_TRUE (same (designBiquad ({ 7, 800.0f, 0.7f, 9.0f }, 48000.0), BiquadCoeffs {}));
    EXPECT_TRUE (same (designBiquad ({ -1, 800.0f, 0.7f, 9.0f }, 48000.0), BiquadCoeffs {}));
}

// The running section must realise the response its coefficients promise.
TEST (Biquad, SteadyStateSineMatchesResponse)
{
    const double rate = 48000.0;
    const double pi = 3.14159265358979323846;
    const auto coeffs = designBiquad ({ Peak, 2000.0f, 1.2f, 6.0f }, rate);
    for (double f : { 500.0, 2000.0, 9000.0 })
    {
        SCOPED_TRACE (f);
        // Fresh for each tone, so that the ringing of the previous one can't leak into this
        // measurement.
        BiquadMemory memory;
        // Quadrature detection over whole periods (all three divide 48000).
        double inPhase = 0.0, quadrature = 0.0;
        // The first half second lets the start-up transient die away. The measured half holds 250,
        // 1000 and 4500 whole periods, so the sums carry no error from a partial cycle.
        const int settle = 24000, length = 24000;
        for (int n = 0; n < settle + length; ++n)
        {
            const double y = runBiquad (coeffs, memory, std::sin (2.0 * pi * f * n / rate));
            if (n >= settle)
            {
                inPhase += y * std::sin (2.0 * pi * f * n / rate);
                quadrature += y * std::cos (2.0 * pi * f * n / rate);
            }
        }
        // For an output of amplitude a and phase p the sums come to a * cos(p) * length / 2 and a
        // * sin(p) * length / 2. Their hypotenuse removes the phase, and 2 / length leaves a.
        const double amplitude = 2.0 / length * std::hypot (inPhase, quadrature);
        EXPECT_NEAR (amplitude, std::abs (biquadResponse (coeffs, f, rate)), 1e-6);
    }
}

//==============================================================================
TEST (XorShiftRandom, FollowsTheSeededSequence)
{
    XorShiftRandom random;
    EXPECT_EQ (random.getState(), 502243u);
    const float expected[] = { 0.3215005397796631f, 0.8226224184036255f, 0.8943284749984741f };
    // The state after each draw. A draw is the top 24 bits of its state over 2^24: 1380834494 >> 8
    // is 5393884, and 5393884 / 16777216 is about 0.3215.
    const std::uint32_t states[] = { 1380834494u, 3533136435u, 3841111611u };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (random.nextUnipolar(), expected[i]) << "draw " << i;
        EXPECT_EQ (random.getState(), states[i]) << "draw " << i;
    }
}

TEST (XorShiftRandom, DrawsStayInRangeWith24Bits)
{
    XorShiftRandom random;
    for (int i = 0; i < 100000; ++i)
    {
        const float u = random.nextUnipolar();
        ASSERT_GE (u, 0.0f);
        ASSERT_LT (u, 1.0f);
        // 16777216 is 2^24, and scaling by a power of two is exact, so a whole number here proves
        // the draw is a multiple of 2^-24. A float holds such values exactly, which is why none
        // can round up to 1.
        ASSERT_EQ (u * 16777216.0f, std::floor (u * 16777216.0f));
        const float b = random.nextBipolar();
        ASSERT_GE (b, -1.0f);
        ASSERT_LT (b, 1.0f);
    }
}

//==============================================================================
TEST (TapeRead, HitsSamplesExactlyAndFollowsAQuadratic)
{
    std::vector<float> line (64);
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = 0.01f * (float) (i * i);
    // The range stays away from both ends, where the cubic's neighbouring samples would wrap from
    // 39.69 back to 0.
    for (int i = 2; i < 60; ++i)
        EXPECT_EQ (readTape (line.data(), 63, (double) i), line[(std::size_t) i]);
    // The cubic reproduces polynomials up to second degree.
    for (double p : { 10.25, 20.5, 33.9 })
        EXPECT_NEAR (readTape (line.data(), 63, p), 0.01 * p * p, 1e-4) << p;
}

TEST (TapeRead, NegativePositionsWrapThroughTheMask)
{
    std::vector<float> line (16);
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = std::sin (0.7f * (float) i);
    // Adding 32 is two whole turns of the 16-sample line and makes each position positive: -0.5
    // becomes 31.5, between samples 15 and 0. Rounding towards zero instead of down would pick the
    // wrong samples for negative positions. The fractions are exact in binary, so equality is
    // fair.
    for (double p : { -0.5, -3.25, -16.0, -17.75 })
        EXPECT_EQ (readTape (line.data(), 15, p), readTape (line.data(), 15, p + 32.0)) << p;
}

//==============================================================================
TEST (DriftNoise, DrawsOnlyWhenItsPhaseWraps)
{
    XorShiftRandom random;
    DriftNoise drift;
    // A quarter adds up exactly in binary, so the phase wraps on frames 4, 8, 12 and so on, giving
    // 10 draws in 40 frames.
    drift.phaseStep = 0.25;
    drift.coefficient = 0.3f;
    int draws = 0;
    for (int frame = 1; frame <= 40; ++frame)
    {
        const auto before = random.getState();
        const float out = drift.advance (random);
        // A changed generator state is what reveals a draw.
        if (random.getState() != before)
        {
            ++draws;
            EXPECT_EQ (frame % 4, 0) << "frame " << frame;
        }
        EXPECT_LE (std::fabs (out), 1.0f);
    }
    EXPECT_EQ (draws, 10);
}

//==============================================================================
TEST (MachineProfiles, IndexRoundsHalfToEvenAndClamps)
{
    struct Case { float raw; int expected; };
    // Rounding half up would turn 2.5 into 3. The 1e30 row is far outside the range of int, where
    // a plain cast is undefined, and NaN must end up at index 0.
    for (const Case c : { Case { 2.5f, 2 }, Case { 3.5f, 4 }, Case { 2.49f, 2 }, Case { -0.4f, 0 }, Case { -3.0f, 0 },
                          Case { 7.4f, 7 }, Case { 12.0f, 7 }, Case { 1e30f, 7 }, Case { std::nanf (""), 0 } })
    {
        SCOPED_TRACE (c.raw);
        EXPECT_EQ (clampProfileIndex (roundProfileIndex (c.raw)), c.expected);
    }
    EXPECT_EQ (roundProfileIndex (2.5f), 2);
    EXPECT_EQ (roundProfileIndex (-1.0f), -1); // clamped only where it is used
}

TEST (MachineProfiles, OnlyVhsHiFiHasABuzzAndBandCountsFitTheTable)
{
    for (std::size_t i = 0; i < kMachineProfiles.size(); ++i)
    {
        SCOPED_TRACE (kMachineProfiles[i].name);
        // Comparing two truth values checks both directions: index 3 must have a buzz and the
        // others must not.
        EXPECT_EQ (kMachineProfiles[i].buzzLevel > 0.0f, i == 3);
        EXPECT_GE (kMachineProfiles[i].bandCount, 0);
        EXPECT_LE (kMachineProfiles[i].bandCount, 6);
    }
}

//==============================================================================
TEST (SampleGuard, NonFiniteBecomesSilenceAndHugeIsLimited)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float in; float out; };
    // Infinity is silenced like NaN, whereas a huge finite value keeps its sign and stops at
    // kInputLimit. Ordinary samples must come through unchanged.
    for (const Case c : { Case { 0.5f, 0.5f }, Case { -1.0f, -1.0f }, Case { 0.0f, 0.0f }, Case { std::nanf (""), 0.0f },
                          Case { inf, 0.0f }, Case { -inf, 0.0f }, Case { 1e30f, kInputLimit }, Case { -1e30f, -kInputLimit } })
    {
        SCOPED_TRACE (c.in);
        EXPECT_EQ (sanitiseInput (c.in), c.out);
    }
}

} // namespace
} // namespace spoolwane
