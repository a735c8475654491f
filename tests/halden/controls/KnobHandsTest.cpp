/*
 * Sends hand-made mouse events straight to a knob's slider and reads the outcome from the
 * processor's parameter. The drag tests run one table of steps through a press, small moves and a
 * release, switching Shift on or off between steps. The reset test also counts gestures, because a
 * host should see one begin and one end for the whole click. A last test covers the wheel.
 */
#include "ControlsTestSupport.h"
#include "KnobTestSupport.h"

#include "halden/controls/Knob.h"
#include "pq/knob/MouseSupport.h"

#include <gtest/gtest.h>

#include <vector>

// How a knob answers the hand: Shift for fine drags, Ctrl (Cmd) to reset.
namespace
{
using halden_test::GestureCounter;
using pq::test::mouseAt;

// An event carries the complete modifier state, so the left button is included along with the key,
// as in a real press.
const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier };

struct DragStep
{
    // Positive is upwards, which raises the value; a negative number drags down.
    float upPixels;
    bool shiftHeld;
};

struct DragCase
{
    const char* name;
    std::vector<DragStep> steps;
    float expectedMove; // in the parameter's 0..1 units
};

class KnobFineDrag : public ::testing::TestWithParam<DragCase>
{
protected:
    std::unique_ptr<halden::BaseProcessor> processor = halden_test::makeSpoolwane();
};

// A plain drag crosses the whole travel in 250 pixels (JUCE's rotary drag).
TEST_P (KnobFineDrag, ShiftMovesATenthAsFarWithoutJumping)
{
    auto& wow = *processor->getValueTreeState().getParameter ("wow");
    // Starting at 0.3 keeps the cases clear of both ends of the range, so limiting can't hide a
    // wrong distance.
    wow.setValueNotifyingHost (0.3f);
    halden::Knob knob (*processor, "wow", {});
    knob.setBounds (0, 0, 112, 104);
    auto& slider = knob.slider;

    const float x = 30.0f, downY = 60.0f;
    slider.mouseDown (mouseAt (slider, x, downY, pq::test::plain));
    float y = downY;
    for (const auto& step : GetParam().steps)
    {
        // Several small moves, as a real pointer sends them.
        for (int i = 0; i < 5; ++i)
        {
            // Screen y grows downwards, so an upward move is subtracted. The position carries over
            // from one step to the next, as in a single unbroken drag.
            y -= step.upPixels / 5.0f;
            slider.mouseDrag (mouseAt (slider, x, y, step.shiftHeld ? shift : pq::test::plain, 1, downY));
        }
    }
    slider.mouseUp (mouseAt (slider, x, y, {}, 1, downY));

    EXPECT_NEAR (wow.getValue() - 0.3f, GetParam().expectedMove, 1e-4f);
}

// 50 pixels of 250 move the value by 0.2, and with Shift by a tenth of that, 0.02. In the mixed
// cases 25 plain pixels give 0.1 and 50 with Shift give 0.02, so both orders end at 0.12.
INSTANTIATE_TEST_SUITE_P (
    Drags, KnobFineDrag,
    ::testing::Values (DragCase { "Plain", { { 50.0f, false } }, 0.2f },
                       DragCase { "Shift", { { 50.0f, true } }, 0.02f },
                       DragCase { "ShiftDown", { { -25.0f, true } }, -0.01f },
                       // Pressing Shift halfway continues from where the knob is.
                       DragCase { "PlainThenShift", { { 25.0f, false }, { 50.0f, true } }, 0.12f },
                       DragCase { "ShiftThenPlain", { { 50.0f, true }, { 25.0f, false } }, 0.12f }),
    [] (const auto& test) { return std::string (test.param.name); });

TEST (KnobReset, CtrlClickReturnsToTheDefaultInOneGestureAndIgnoresTheDrag)
{
    auto processor = halden_test::makeSpoolwane();
    auto& output = *processor->getValueTreeState().getParameter ("output");
    output.setValueNotifyingHost (output.convertTo0to1 (-12.0f));
    halden::Knob knob (*processor, "output", {});
    knob.setBounds (0, 0, 112, 104);
    GestureCounter gestures;
    processor->addListener (&gestures);

    // Command is a key of its own on macOS; on other platforms JUCE gives it the same flag as
    // Ctrl, and the second pass repeats the first.
    for (const auto mods : { ctrl, juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier) })
    {
        output.setValueNotifyingHost (output.convertTo0to1 (-12.0f));
        halden_test::showParameterValues();
        // The counters are cleared after the value has been set and shown, so they count only what
        // the click causes.
        gestures.begun = gestures.ended = 0;
        knob.slider.mouseDown (mouseAt (knob.slider, 30.0f, 60.0f, mods));
        // Without the reset this upward drag of 50 pixels would move the value; here it must stay
        // at the default.
        knob.slider.mouseDrag (mouseAt (knob.slider, 30.0f, 10.0f, mods, 1, 60.0f));
        knob.slider.mouseUp (mouseAt (knob.slider, 30.0f, 10.0f, {}, 1, 60.0f));
        EXPECT_NEAR (output.convertFrom0to1 (output.getValue()), 0.0f, 1e-3f);
        EXPECT_EQ (gestures.begun, 1);
        EXPECT_EQ (gestures.ended, 1);
    }
    // The processor holds a plain pointer to the counter, which is destroyed first, so it has to
    // be removed before the scope ends.
    processor->removeListener (&gestures);
}

TEST (KnobReset, TheWheelStillMovesTheKnob)
{
    auto processor = halden_test::makeSpoolwane();
    auto& drive = *processor->getValueTreeState().getParameter ("drive");
    halden::Knob knob (*processor, "drive", {});
    knob.setBounds (0, 0, 112, 104);
    const auto before = drive.getValue();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    // Only the direction is checked, not how far one wheel movement goes.
    knob.slider.mouseWheelMove (mouseAt (knob.slider, 30.0f, 30.0f, {}), wheel);
    EXPECT_GT (drive.getValue(), before);
}
} // namespace
