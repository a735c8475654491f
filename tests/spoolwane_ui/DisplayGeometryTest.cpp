/*
 * Checks the arithmetic behind the pitch trace and the speed gauge without opening a window. Sizes
 * and a scale factor go in, and a plot or dial comes out that maps cents, ages and speeds to
 * positions. Expected values are worked out in the tests, and some cases repeat a layout at scale
 * 2 to show that it grows in proportion.
 */
#include "spoolwane_ui/DisplayGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace spoolwane_ui;

TEST (DisplayGeometry, CentsFollowTheSpeedChangeOfAMovingDelay)
{
    struct Case
    {
        float rate, cents;
    };
    // The formula is 1200 * log2(1 - 0.00465 r). The half-speed row has r of about 107.5, so the
    // factor is 0.5 and the result -1200. At r = 1e6 the factor would be negative and have no
    // logarithm, hence the floor.
    const Case cases[] = {
        { 0.0f, 0.0f },
        // A delay growing at r units a second slows the tape by 0.00465 r.
        { 1.0f, 1200.0f * std::log2 (1.0f - 0.00465f) },
        { -1.0f, 1200.0f * std::log2 (1.0f + 0.00465f) },
        { 1.0f / 0.00465f * 0.5f, -1200.0f }, // half speed
        { 1.0e6f, -1200.0f },                 // never slower than that
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        EXPECT_NEAR (centsForRate (c.rate), c.cents, 1e-3f);
    }
}

TEST (DisplayGeometry, ThirtyCentsOrMoreReach046OfThePlotHeight)
{
    const auto plot = tracePlot (448.0f, 48.0f, 1.0f);
    EXPECT_FLOAT_EQ (plot.left, 36.0f);
    EXPECT_FLOAT_EQ (plot.width, 406.0f);
    EXPECT_FLOAT_EQ (plot.middle(), 24.0f);

    struct Case
    {
        float cents, fractionUp;
    };
    // Heights follow 0.46 * log(1 + cents) / log(31), with the sign kept. 10 cents gives about
    // 0.70 of the full deflection, and 30 or more stays at 0.46.
    const Case cases[] = {
        { 0.0f, 0.0f },     { 30.0f, 0.46f },   { 300.0f, 0.46f }, { -30.0f, -0.46f },
        { -1200.0f, -0.46f }, { 10.0f, 0.46f * std::log (11.0f) / std::log (31.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cents);
        EXPECT_NEAR ((plot.middle() - plot.yForCents (c.cents)) / plot.height, c.fractionUp, 1e-5f);
    }
    EXPECT_GT (plot.middle() - plot.yForCents (10.0f), 0.69f * 0.46f * plot.height); // 10 ct is most of the way
}

TEST (DisplayGeometry, AgesRunFromTheRightEdgeToTwoSecondsAtTheLeft)
{
    const auto plot = tracePlot (896.0f, 96.0f, 2.0f);
    EXPECT_FLOAT_EQ (plot.xForAge (0.0), 72.0f + 812.0f);
    EXPECT_FLOAT_EQ (plot.xForAge (1.0), 72.0f + 406.0f);
    EXPECT_FLOAT_EQ (plot.xForAge (2.0), 72.0f);
}

TEST (DisplayGeometry, TheDialFitsTheSpeedCell)
{
    const auto dial = gaugeDial (64.0f, 48.0f, 1.0f);
    // The smaller of two limits wins: 27 / 1.42 is about 19.01 by height and 20 by width, so the
    // radius is 19.01.
    EXPECT_NEAR (dial.radius, std::min ((40.0f - 13.0f) / 1.42f, 28.0f - 8.0f), 1e-5f);
    EXPECT_FLOAT_EQ (dial.centreX, 32.0f);
    EXPECT_FLOAT_EQ (dial.centreY, 13.5f + dial.radius);

    // Standstill at the start of the track, nominal speed short of its end.
    EXPECT_FLOAT_EQ (GaugeDial::angleForSpeed (0.0f), GaugeDial::kTrackStart);
    EXPECT_FLOAT_EQ (GaugeDial::angleForSpeed (1.0f), 1.25f);
    // Angle 0 points straight up, and y grows downwards, so the top is the centre minus the
    // radius.
    const auto top = dial.pointAt (0.0f, dial.radius);
    EXPECT_FLOAT_EQ (top.x, dial.centreX);
    EXPECT_FLOAT_EQ (top.y, dial.centreY - dial.radius);

    const auto doubled = gaugeDial (128.0f, 96.0f, 2.0f);
    EXPECT_NEAR (doubled.radius, 2.0f * dial.radius, 1e-4f);
}
} // namespace
