/*
 * Feeds a MotorGauge hand-written speeds and checks its help texts, its repaint requests and the
 * pixels it draws. A speed reaches the gauge only when animate runs, so each test sets the
 * telemetry first, ticks the gauge, then reads a counter or an image. Pixel positions come from
 * gaugeDial, not from fixed coordinates.
 */
#include "spoolwane_ui/MotorGauge.h"

#include "../pq/look/PaintSupport.h"
#include "FakeTelemetry.h"
#include "pq/look/Colours.h"
#include "pq/look/PropertyKeys.h"
#include "spoolwane_ui/DisplayGeometry.h"

#include <gtest/gtest.h>

namespace
{
using spoolwane_ui::GaugeDial;
using spoolwane_ui::MotorGauge;
using spoolwane_ui_test::FakeTelemetry;

class MotorGaugeTest : public ::testing::Test
{
protected:
    FakeTelemetry telemetry;
    // Built from telemetry, which therefore has to be declared first.
    MotorGauge gauge { telemetry, spoolwane_ui_test::stoppedClock };

    // Ticks the gauge once before drawing so the image shows the new speed. The black canvas adds
    // no brightness of its own to the pixels read later.
    juce::Image paint (float speed, float scale)
    {
        telemetry.speedValue = speed;
        gauge.animate (1.0 / 60.0);
        gauge.setSize ((int) (64 * scale), (int) (48 * scale));
        gauge.setDisplayScale (scale);
        auto image = pq::test::canvas (gauge.getWidth(), gauge.getHeight(), juce::Colours::black);
        juce::Graphics g (image);
        gauge.paint (g);
        return image;
    }
};

TEST_F (MotorGaugeTest, CarriesTheProductsHelp)
{
    EXPECT_EQ (gauge.getProperties()[pq::keys::helpName].toString(), "Motor");
    EXPECT_EQ (gauge.getProperties()[pq::keys::helpText].toString(),
               "Real speed of the tape motor, from standstill to nominal speed (the champagne mark)");
}

TEST_F (MotorGaugeTest, RepaintsOnlyWhenTheSpeedMovedPastTheThreshold)
{
    struct Step
    {
        float speed;
        bool repaints;
    };
    // Measured from the previous tick instead, 0.999 to 0.9988 would be a move of just 0.0002 and
    // a slow glide would never be redrawn; from the drawn 0.9994 it is 0.0006, past the threshold.
    const Step steps[] = {
        { 1.0f, true },       // the first tick always paints
        { 1.0f, false },      { 0.9996f, false }, // within 0.0005 of what is shown
        { 0.9994f, true },    { 0.999f, false },  // measured from the speed last drawn
        { 0.9988f, true },    { 0.0f, true },
        { 0.0004f, false },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.speed);
        const auto before = gauge.getRepaintRequestCount();
        telemetry.speedValue = step.speed;
        gauge.animate (1.0 / 60.0);
        EXPECT_EQ (gauge.getRepaintRequestCount() - before, step.repaints ? 1 : 0);
    }
    // Telemetry now says 0.0004, yet the shown speed is still the one last drawn.
    EXPECT_FLOAT_EQ (gauge.getShownSpeed(), 0.0f);
}

TEST_F (MotorGaugeTest, TheArcGlowsUpToTheSpeed)
{
    // Must match the images below: 64 by 48 at scale 2.
    const auto dial = spoolwane_ui::gaugeDial (128.0f, 96.0f, 2.0f);
    const auto onTrack = [&] (const juce::Image& image, float speed) {
        const auto p = dial.pointAt (GaugeDial::angleForSpeed (speed), dial.radius);
        return image.getPixelAt ((int) p.x, (int) p.y).getBrightness();
    };

    const auto half = paint (0.5f, 2.0f);
    EXPECT_GT (onTrack (half, 0.25f), 0.6f); // lit before the tip
    EXPECT_LT (onTrack (half, 0.85f), 0.35f); // bare track beyond it

    const auto stopped = paint (0.0f, 2.0f);
    // The same spot that was lit at half speed.
    EXPECT_LT (onTrack (stopped, 0.25f), 0.35f);
}

TEST_F (MotorGaugeTest, TheNominalTickIsChampagne)
{
    const auto image = paint (1.0f, 2.0f);
    const auto dial = spoolwane_ui::gaugeDial (128.0f, 96.0f, 2.0f);
    const auto p = dial.pointAt (1.25f, dial.radius + 6.0f * 2.0f);
    const auto tick = image.getPixelAt ((int) std::round (p.x), (int) std::round (p.y));
    // A grey or white tick would have equal red and blue, so the margin of 30 proves a warm tint.
    EXPECT_GT (tick.getRed(), tick.getBlue() + 30) << pq::test::describe (tick);
    EXPECT_GT (tick.getBrightness(), 0.6f) << pq::test::describe (tick);

    // The quarter ticks are faint.
    const auto q = dial.pointAt (-2.0f + 0.8125f, dial.radius + 4.5f * 2.0f);
    // The sweep from -2.0 to 1.25 is 3.25 long, so 0.8125 is one quarter of it.
    EXPECT_LT (image.getPixelAt ((int) std::round (q.x), (int) std::round (q.y)).getBrightness(), 0.35f);
}

TEST_F (MotorGaugeTest, TheBackgroundIsRebuiltOnlyWhenItsPixelSizeChanges)
{
    paint (0.2f, 1.0f);
    paint (0.8f, 1.0f);
    // The speed changed between the two calls but the size did not, so one build serves both.
    EXPECT_EQ (gauge.getBackgroundBuildCount(), 1);
    paint (0.8f, 2.0f);
    paint (0.1f, 2.0f);
    EXPECT_EQ (gauge.getBackgroundBuildCount(), 2);
}
} // namespace
