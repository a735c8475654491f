/*
 * Drives a run button tied to a real processor: clicks must move the "running" parameter, and a
 * painted pixel must show the lit, unlit and disabled looks. The fixture sets a look and a 56 by
 * 24 size before each test, because bodyPixel samples a fixed spot. A last test writes pictures
 * and is skipped unless an environment variable names a folder.
 */
#include "spoolwane_ui/RunButton.h"

#include "../halden/controls/ControlsTestSupport.h"
#include "../pq/look/PaintSupport.h"
#include "halden/look/LookAndFeel.h"
#include "pq/look/Colours.h"
#include "pq/look/Snapshot.h"

namespace
{
class RunButtonTest : public halden_test::WithSpoolwane
{
protected:
    halden::LookAndFeel look;
    spoolwane_ui::RunButton button { processor };

    void SetUp() override
    {
        button.setLookAndFeel (&look);
        button.setSize (56, 24);
    }
    void TearDown() override { button.setLookAndFeel (nullptr); }

    juce::Colour bodyPixel()
    {
        auto image = pq::test::canvas (56, 24, juce::Colours::black);
        juce::Graphics g (image);
        // Painted directly with the highlighted and down flags false, so the mouse can't alter the
        // colour.
        button.paintButton (g, false, false);
        return image.getPixelAt (12, 18); // inside the pill, clear of the text
    }
};

TEST_F (RunButtonTest, ClickingStartsAndStopsTheMotor)
{
    auto& running = parameter ("running");
    EXPECT_EQ (button.getButtonText(), "Run");
    ASSERT_TRUE (button.getToggleState());

    // The toggle starts on, so the first click must stop the motor and the second start it. JUCE
    // delivers triggerClick as a message, so the parameter is read after dispatching.
    for (const auto expected : { false, true })
    {
        SCOPED_TRACE (expected);
        button.triggerClick();
        dispatchPending();
        EXPECT_EQ (running.getValue() > 0.5f, expected);
    }
}

TEST_F (RunButtonTest, RunningIsALitCopperPill)
{
    ASSERT_TRUE (button.getToggleState());
    const auto on = bodyPixel();
    EXPECT_GT (on.getRed(), on.getBlue() + 25) << pq::test::describe (on);

    button.setToggleState (false, juce::dontSendNotification);
    const auto off = bodyPixel();
    EXPECT_LT (std::abs (off.getRed() - off.getBlue()), 25) << pq::test::describe (off);
}

TEST_F (RunButtonTest, ADisabledButtonKeeps045OfItsAlphas)
{
    const auto enabled = bodyPixel();
    button.setEnabled (false);
    const auto disabled = bodyPixel();
    // Over a black canvas, scaling alpha scales the channel itself: an enabled red of 200 should
    // fall to 90, and 84 to 96 passes.
    EXPECT_NEAR (disabled.getRed(), enabled.getRed() * 0.45f, 6.0f)
        << pq::test::describe (enabled) << " / " << pq::test::describe (disabled);
}
} // namespace

namespace
{
TEST_F (RunButtonTest, WritesPicturesWhenAsked)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("SPOOLWANE_DISPLAY_PICTURES", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "set SPOOLWANE_DISPLAY_PICTURES to a folder to get pictures";

    for (const auto scale : { 1, 2 })
        for (const auto on : { false, true })
        {
            button.setSize (56 * scale, 24 * scale);
            button.setToggleState (on, juce::dontSendNotification);
            auto image = pq::test::canvas (button.getWidth() + 8, button.getHeight() + 8, pq::colours::surface);
            {
                juce::Graphics g (image);
                g.setOrigin (4, 4);
                button.paintButton (g, false, false);
            }
            EXPECT_TRUE (pq::writePng (image, juce::File (folder).getChildFile (
                                                  juce::String ("run-") + (on ? "on" : "off") + "@" + juce::String (scale) + ".png")));
        }
}
} // namespace
