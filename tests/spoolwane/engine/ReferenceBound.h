#pragma once

// How far the engine may stray from the plain reference: rounding only. Every
// sample within 2e-6 of the reference's peak (-114 dB). Where a quantiser
// (the crusher) can flip a level on a last-bit difference and hold it, at
// least 99 % of the samples within that bound and the RMS of the difference
// at most 1e-4 of the signal's.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace spoolwane::test
{

inline constexpr double kBoundOfPeak = 2.0e-6;
inline constexpr double kShareWithinBoundWhenQuantised = 0.99;
inline constexpr double kRmsBoundWhenQuantised = 1.0e-4;

// Gathered over any number of stretches, so a long render need not be kept.
class Deviation
{
public:
    void add (const Stereo& actual, const Stereo& reference)
    {
        for (std::size_t i = 0; i < reference.size(); ++i)
        {
            addSample (actual.left[i], reference.left[i]);
            addSample (actual.right[i], reference.right[i]);
        }
    }

    // The worst sample against the reference's peak, as a share of it.
    double largestShareOfPeak() const { return peak > 0.0 ? largest / peak : largest; }

    void expectWithinBound (bool quantises) const
    {
        ASSERT_GT (samples, 0u);
        ASSERT_GT (peak, 0.0);
        const double bound = kBoundOfPeak * peak;
        // What the report quotes: the measured deviation, however small.
        char share[32];
        std::snprintf (share, sizeof share, "%.3g", largestShareOfPeak());
        ::testing::Test::RecordProperty ("largest_share_of_peak", share);
        if (! quantises)
        {
            EXPECT_LE (largest, bound) << "largest difference " << largest << " against a peak of " << peak;
            return;
        }
        std::size_t within = 0;
        for (std::size_t bucket = 0; bucket < kBuckets; ++bucket)
            if (edges[bucket] <= bound)
                within += counts[bucket];
        within += exact;
        EXPECT_GE ((double) within, kShareWithinBoundWhenQuantised * (double) samples);
        EXPECT_LE (std::sqrt (squaredDifference), kRmsBoundWhenQuantised * std::sqrt (squaredSignal));
    }

private:
    // Differences are counted in octave buckets from 1e-12 up, enough to judge
    // any bound of that order without keeping the samples.
    static constexpr std::size_t kBuckets = 48;
    static inline const auto edges = [] {
        std::array<double, kBuckets> e {};
        for (std::size_t b = 0; b < kBuckets; ++b)
            e[b] = 1.0e-12 * std::ldexp (1.0, (int) b + 1);
        return e;
    }();

    void addSample (float actual, float reference)
    {
        const double difference = std::fabs ((double) actual - (double) reference);
        peak = std::max (peak, (double) std::fabs (reference));
        largest = std::max (largest, difference);
        squaredDifference += difference * difference;
        squaredSignal += (double) reference * (double) reference;
        ++samples;
        if (difference <= 1.0e-12)
        {
            ++exact;
            return;
        }
        // The bucket whose upper edge is the first at or above the difference;
        // anything beyond the last edge is never within a bound.
        const auto bucket = (std::size_t) (std::lower_bound (edges.begin(), edges.end(), difference) - edges.begin());
        if (bucket < kBuckets)
            ++counts[bucket];
    }

    double peak = 0.0;
    double largest = 0.0;
    double squaredDifference = 0.0;
    double squaredSignal = 0.0;
    std::size_t samples = 0;
    std::size_t exact = 0;
    std::array<std::size_t, kBuckets> counts {};
};

// Telemetry is published in units whose full scale is 1 (speed, dropout depth,
// pitch deviation in full wow plus flutter).
template <typename Engine, typename Reference>
void expectTelemetryWithinBound (const Engine& engine, const Reference& reference)
{
    const auto near = [] (float a, float b) { return std::fabs ((double) a - (double) b) <= kBoundOfPeak * std::max (1.0, (double) std::fabs (b)); };
    EXPECT_PRED2 (near, engine.getPublishedPitch(), reference.getPublishedPitch());
    EXPECT_PRED2 (near, engine.getPublishedSpeed(), reference.getPublishedSpeed());
    EXPECT_PRED2 (near, engine.getPublishedDropout(), reference.getPublishedDropout());
}

} // namespace spoolwane::test
