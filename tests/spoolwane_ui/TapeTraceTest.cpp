/*
 * Feeds a pitch trace from fake telemetry, steps it one frame at a time and checks the points it
 * stores, when it asks for repaints and what it paints. The run helper publishes a block before
 * each animation step, while paint draws into a plain image without a window. Pixel tests ask
 * tracePlot where to look, so they must give it the same size and scale as the painted trace.
 */
#include "spoolwane_ui/TapeTrace.h"

#include "../pq/look/PaintSupport.h"
#include "FakeTelemetry.h"
#include "pq/look/PropertyKeys.h"

#include <gtest/gtest.h>

namespace
{
using spoolwane_ui::TapeTrace;
using spoolwane_ui_test::FakeTelemetry;

constexpr double kFrame = 1.0 / 60.0;

// The telemetry is declared before the trace because the trace is constructed with it; members are
// destroyed in reverse, so the telemetry also outlives it.
class TapeTraceTest : public ::testing::Test
{
protected:
    FakeTelemetry telemetry;
    TapeTrace trace { telemetry, spoolwane_ui_test::stoppedClock };

    /** One block per frame, the pitch moving by `unitsPerSecond`. */
    void run (int frames, float unitsPerSecond, float dropout = 0.0f)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Publishing comes first so that each step finds a new block and adds one point. A
            // rate of -3 units per second moves the pitch by -0.05 per frame.
            telemetry.publish (telemetry.pitchValue + unitsPerSecond * (float) kFrame, dropout);
            trace.animate (kFrame);
        }
    }

    juce::Image paint (int width, int height, float scale)
    {
        trace.setSize (width, height);
        trace.setDisplayScale (scale);
        auto image = pq::test::canvas (width, height, juce::Colours::black);
        juce::Graphics g (image);
        trace.paint (g);
        return image;
    }
};

TEST_F (TapeTraceTest, CarriesTheProductsHelp)
{
    EXPECT_EQ (trace.getProperties()[pq::keys::helpName].toString(), "Tape");
    EXPECT_TRUE (trace.getProperties()[pq::keys::helpText].toString().startsWith ("Real pitch deviation over the last two seconds"));
    EXPECT_TRUE (trace.getProperties()[pq::keys::helpText].toString().contains (juce::CharPointer_UTF8 ("\xc2\xb1" "10 ct")));
}

TEST_F (TapeTraceTest, TheFirstReadingGivesZeroCents)
{
    telemetry.publish (0.8f);
    trace.animate (kFrame);
    ASSERT_EQ (trace.getPointCount(), 1);
    // A rate needs two readings. Starting at 0.8 shows that the first one isn't taken as a jump
    // from zero.
    EXPECT_FLOAT_EQ (trace.getPoint (0).cents, 0.0f);
}

TEST_F (TapeTraceTest, ASteadyDriftSettlesOnItsCentsAndCarriesTheDropout)
{
    // The rate is smoothed, so it takes a few readings to settle.
    run (30, -3.0f, 0.4f);
    ASSERT_EQ (trace.getPointCount(), 30);
    EXPECT_NEAR (trace.getPoint (0).cents, spoolwane_ui::centsForRate (-3.0f), 0.01f);
    EXPECT_GT (trace.getPoint (0).cents, 0.0f); // a shrinking delay plays sharp
    EXPECT_FLOAT_EQ (trace.getPoint (0).dropout, 0.4f);
    // Point 0 is the newest, so subtracting the time of point 1 gives a positive frame length.
    EXPECT_NEAR (trace.getPoint (0).time - trace.getPoint (1).time, kFrame, 1e-12);
}

TEST_F (TapeTraceTest, KeepsTheNewest512Points)
{
    run (600, 1.0f);
    EXPECT_EQ (trace.getPointCount(), TapeTrace::kCapacity);
    // Of 600 points the oldest 88 are dropped. The 512 left have 511 gaps between them, about 8.5
    // seconds.
    EXPECT_NEAR (trace.getPoint (0).time - trace.getPoint (511).time, 511 * kFrame, 1e-9);
}

TEST_F (TapeTraceTest, WithoutNewBlocksNothingIsAddedAndItDimsOnceAfterAQuarterSecond)
{
    run (10, 1.0f);
    const auto points = trace.getPointCount();
    const auto repaints = trace.getRepaintRequestCount();
    EXPECT_EQ (repaints, 10); // one per new block
    EXPECT_TRUE (trace.isBright());

    int dimmedAtFrame = -1;
    for (int frame = 1; frame <= 50; ++frame)
    {
        // Steps of 0.02 s avoid landing on the limit: 12 steps make 0.24 s and 13 make 0.26 s.
        // Going on to 50 would expose a second repaint.
        trace.animate (0.02);
        if (dimmedAtFrame < 0 && trace.getRepaintRequestCount() > repaints)
            dimmedAtFrame = frame;
    }
    EXPECT_EQ (trace.getPointCount(), points);
    EXPECT_EQ (trace.getRepaintRequestCount(), repaints + 1);
    EXPECT_EQ (dimmedAtFrame, 13); // the first frame past 0.25 s
    EXPECT_FALSE (trace.isBright());

    // Audio again: brighter at once.
    run (1, 1.0f);
    EXPECT_TRUE (trace.isBright());
}

TEST_F (TapeTraceTest, AStoppedMotorDrawsDimmedEvenWhilePointsArrive)
{
    // The head dot of the newest point is cream at the trace's brightness.
    const auto head = [this] {
        const auto image = paint (448, 48, 1.0f);
        const auto plot = spoolwane_ui::tracePlot (448.0f, 48.0f, 1.0f);
        return image.getPixelAt ((int) plot.xForAge (0.0), (int) plot.middle());
    };

    // With a rate of zero the curve stays on the middle line, which is where the head is sampled.
    run (20, 0.0f);
    const auto running = head();
    // Blocks keep arriving after this, so only the low speed can explain the dimming.
    telemetry.speedValue = 0.02f;
    run (20, 0.0f);
    EXPECT_FALSE (trace.isBright());
    const auto stopped = head();

    EXPECT_GT (running.getBrightness(), 0.85f);
    EXPECT_LT (stopped.getBrightness(), 0.6f);
    EXPECT_GT (stopped.getBrightness(), 0.25f);
}

TEST_F (TapeTraceTest, ThirtyCentsOrMorePutTheHeadAt046OfThePlotHeight)
{
    run (30, -20.0f); // about +150 cents
    ASSERT_GT (trace.getPoint (0).cents, 30.0f);

    const auto image = paint (448, 96, 2.0f);
    const auto plot = spoolwane_ui::tracePlot (448.0f, 96.0f, 2.0f);
    const auto x = (int) plot.xForAge (0.0);
    // Pixel rows count downwards, so subtracting moves up. For a plot 80 pixels high, the head
    // would sit 36.8 pixels above the middle.
    const auto headY = plot.middle() - 0.46f * plot.height;

    EXPECT_GT (image.getPixelAt (x, (int) headY).getBrightness(), 0.85f);
    // A dark pixel below the middle rules out a column that is simply bright from top to bottom.
    EXPECT_LT (image.getPixelAt (x, (int) (plot.middle() + 0.3f * plot.height)).getBrightness(), 0.3f);
}

TEST_F (TapeTraceTest, DropoutsRiseAsPinkBarsFromTheBottom)
{
    run (60, 0.0f, 0.5f);
    const auto image = paint (448, 96, 2.0f);
    const auto plot = spoolwane_ui::tracePlot (448.0f, 96.0f, 2.0f);
    // One second of points was recorded, so an age of half a second lies inside the data and well
    // away from the bright head dot.
    const auto x = (int) plot.xForAge (0.5);
    const auto bottom = plot.top + plot.height;

    const auto low = image.getPixelAt (x, (int) bottom - 2);
    EXPECT_GT (low.getRed(), low.getBlue() + 30) << pq::test::describe (low);
    // Faded out by half the plot height.
    const auto high = image.getPixelAt (x, (int) (bottom - 0.5f * plot.height) + 2);
    // Comparing red with blue tests for the pink tint alone, so a neutral pixel passes whatever
    // its brightness.
    EXPECT_LT (std::abs (high.getRed() - high.getBlue()), 30) << pq::test::describe (high);
}

TEST_F (TapeTraceTest, TheBackgroundIsRebuiltOnlyWhenItsPixelSizeChanges)
{
    // The image has the size in real pixels and the transform maps the component onto it: 448 by
    // 48 at context scale 2 fills 896 by 96.
    auto paintAt = [this] (int width, int height, float contextScale) {
        trace.setSize (width, height);
        juce::Image image (juce::Image::ARGB, (int) (width * contextScale), (int) (height * contextScale), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (contextScale));
        trace.paint (g);
    };

    struct Step
    {
        int width, height;
        float contextScale;
        // The running total of builds after this step, not the number it adds.
        int builds;
    };
    const Step steps[] = {
        { 448, 48, 1.0f, 1 }, { 448, 48, 1.0f, 1 }, // new points or not, the same size reuses it
        { 448, 48, 2.0f, 2 },                        // a denser screen
        { 896, 96, 1.0f, 2 },                        // the same pixels
        { 896, 96, 1.0f, 2 }, { 500, 48, 1.0f, 3 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.width) + "x" + juce::String (step.height) + " @" + juce::String (step.contextScale));
        // New points before each paint show that a changed curve alone doesn't rebuild the
        // background.
        run (2, 1.0f);
        paintAt (step.width, step.height, step.contextScale);
        EXPECT_EQ (trace.getBackgroundBuildCount(), step.builds);
    }
}
} // namespace
