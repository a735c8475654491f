/*
 * Checks the tape trace and the motor gauge against the telemetry of a real processor rather than
 * a fake one. SetUp starts from strong wow, flutter and dropout; a test adjusts parameters through
 * set, plays some seconds with both displays attached, then reads the trace's points and
 * brightness or the gauge's speed. Playback adds up within a test, so the order of set and play
 * calls matters.
 */
#include "spoolwane_ui/MotorGauge.h"
#include "spoolwane_ui/TapeTrace.h"

#include "../halden/controls/ControlsTestSupport.h"
#include "TapePlayer.h"
#include "pq/look/Snapshot.h"
#include "spoolwane/Spoolwane.h"

#include <cmath>

// Real audio through the product's processor, its real telemetry on the
// displays, and the pictures written to /tmp to be looked at.
namespace
{
class LiveDisplaysTest : public halden_test::WithSpoolwane
{
protected:
    // Declared ahead of the displays and the player because members are initialised in declaration
    // order and all three are built from it.
    spoolwane::Spoolwane& spoolwane = dynamic_cast<spoolwane::Spoolwane&> (processor);
    // A clock fixed at 0.0 keeps the machine's real pace out of the results.
    spoolwane_ui::TapeTrace trace { spoolwane.getTelemetry(), [] { return 0.0; } };
    spoolwane_ui::MotorGauge gauge { spoolwane.getTelemetry(), [] { return 0.0; } };
    spoolwane_ui_test::TapePlayer player { spoolwane };

    void SetUp() override
    {
        set ("wow", 90.0f);
        set ("flutter", 70.0f);
        set ("dropout", 85.0f);
    }

    void set (const char* id, float plainValue)
    {
        // The host-facing setter takes a normalised 0 to 1 value, so the plain value goes through
        // the parameter's own range first.
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    void play (double seconds, bool withAudio = true) { player.play (seconds, { &trace, &gauge }, withAudio); }

    /** Renders both displays at scale 1 and 2; with SPOOLWANE_DISPLAY_PICTURES
        set to a folder (e.g. /tmp/spoolwane-displays) the pictures go there. */
    void writePictures (const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("SPOOLWANE_DISPLAY_PICTURES", {});
        for (const auto scale : { 1, 2 })
        {
            // Size and display scale change together: at scale 2 the trace is 896 by 96 pixels and
            // the gauge 128 by 96.
            trace.setSize (448 * scale, 48 * scale);
            trace.setDisplayScale ((float) scale);
            gauge.setSize (64 * scale, 48 * scale);
            gauge.setDisplayScale ((float) scale);

            for (auto* display : { (juce::Component*) &trace, (juce::Component*) &gauge })
            {
                const auto image = pq::renderSnapshot (*display);
                EXPECT_EQ (image.getBounds(), display->getLocalBounds());
                if (folder.isNotEmpty())
                {
                    const auto what = display == &trace ? "trace" : "gauge";
                    EXPECT_TRUE (pq::writePng (image, juce::File (folder).getChildFile (name + "-" + what + "@"
                                                                                         + juce::String (scale) + ".png")));
                }
            }
        }
    }
};

TEST_F (LiveDisplaysTest, WornTapeShowsItsWobbleAndDropouts)
{
    play (2.5);
    ASSERT_GT (trace.getPointCount(), 100);

    // Starting at zero means the limits below pass only if the pitch really went to both sides of
    // nominal.
    float lowest = 0.0f, highest = 0.0f, deepest = 0.0f;
    for (int age = 0; age < trace.getPointCount(); ++age)
    {
        const auto& p = trace.getPoint (age);
        lowest = std::min (lowest, p.cents);
        highest = std::max (highest, p.cents);
        deepest = std::max (deepest, p.dropout);
    }
    // Heavy wow and flutter swing the pitch both ways by several cents.
    EXPECT_LT (lowest, -3.0f);
    EXPECT_GT (highest, 3.0f);
    EXPECT_GT (deepest, 0.05f);
    EXPECT_TRUE (trace.isBright());
    // The gauge stays at nominal speed while the trace swings: wow and flutter must not move it.
    EXPECT_NEAR (gauge.getShownSpeed(), 1.0f, 0.001f);
    writePictures ("worn");
}

TEST_F (LiveDisplaysTest, AGentleSettingStaysWithinTheGuides)
{
    set ("wow", 12.0f);
    set ("flutter", 8.0f);
    set ("dropout", 0.0f);
    play (2.5);

    float largest = 0.0f, deepest = 0.0f;
    for (int age = 0; age < trace.getPointCount(); ++age)
    {
        largest = std::max (largest, std::abs (trace.getPoint (age).cents));
        deepest = std::max (deepest, trace.getPoint (age).dropout);
    }
    // The lower bound matters too: an empty or flat trace would leave 0 here and fail.
    EXPECT_GT (largest, 0.2f);
    EXPECT_LT (largest, 10.0f);
    EXPECT_EQ (deepest, 0.0f);
    writePictures ("gentle");
}

TEST_F (LiveDisplaysTest, StoppingTheMotorGlidesTheGaugeDownAndDimsTheTrace)
{
    set ("time", 1.0f);
    play (2.0);
    set ("running", 0.0f);
    play (0.5);
    const auto midGlide = gauge.getShownSpeed();
    EXPECT_GT (midGlide, 0.05f);
    EXPECT_LT (midGlide, 0.95f);
    writePictures ("stopping");

    // Continues the same glide, so the gauge is read 1.5 seconds after the motor was switched off.
    play (1.0);
    EXPECT_LT (gauge.getShownSpeed(), 0.001f);
    EXPECT_FALSE (trace.isBright());
}

TEST_F (LiveDisplaysTest, WhenTheHostStopsTheTraceFreezesAndDims)
{
    play (2.0);
    const auto points = trace.getPointCount();
    // The motor stays switched on here; only the audio stops, and the points already drawn must
    // remain.
    play (0.5, false);
    EXPECT_EQ (trace.getPointCount(), points);
    EXPECT_FALSE (trace.isBright());
    writePictures ("frozen");
}
} // namespace
