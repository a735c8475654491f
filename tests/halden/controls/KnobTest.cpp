/*
 * Tests a knob as a whole: its binding to a parameter, reset, vary range, help texts and layout,
 * and the function that splits a value text into number and unit. Changes made at the slider reach
 * the parameter at once. Changes made at the processor reach the knob through a timer, so those
 * tests run the message loop with runUntil until the expected state appears. The layout tests
 * compare exact bounds, first with a role set and then without one.
 */
#include "KnobTestSupport.h"

#include "halden/ProcessorTestSupport.h"
#include "halden/controls/Knob.h"
#include "halden/controls/KnobText.h"
#include "pq/look/PropertyKeys.h"
#include "pq/knob/MouseSupport.h"

#include <gtest/gtest.h>

namespace
{
// The literal is split after the plus-minus sign because a hex escape takes in all hex digits that
// follow, and would swallow the 25.
const juce::String varyQuarter { juce::CharPointer_UTF8 ("Vary \xc2\xb1" "25 %") };

struct KnobTest : ::testing::Test
{
    std::unique_ptr<halden::BaseProcessor> processor = halden_test::makeSpoolwane();

    juce::RangedAudioParameter& parameter (const char* id)
    {
        // The id must exist: the pointer is dereferenced without a check.
        return *processor->getValueTreeState().getParameter (id);
    }

    /** Runs the message loop (and with it the knob's timer) until `done` or a second passes. */
    template <typename Done>
    static bool runUntil (Done done)
    {
        const auto end = juce::Time::getMillisecondCounter() + 1000;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (2);
        // Asked once more after the loop, so the caller gets the state at the end and not merely
        // whether time ran out.
        return done();
    }
};

TEST_F (KnobTest, AttachmentCarriesValuesBothWays)
{
    ASSERT_NE (processor, nullptr);
    halden::Knob knob (*processor, "drive", {});
    EXPECT_EQ (knob.labelText, "Drive");
    // The slider works in the parameter's own units, so the default of drive reads 30 and not a
    // fraction.
    EXPECT_NEAR (knob.slider.getValue(), 30.0, 1e-4);

    knob.slider.setValue (72.0, juce::sendNotificationSync);
    EXPECT_NEAR (parameter ("drive").convertFrom0to1 (parameter ("drive").getValue()), 72.0, 1e-3);

    // A value set elsewhere shows once the controls have polled.
    parameter ("drive").setValueNotifyingHost (parameter ("drive").convertTo0to1 (12.0f));
    EXPECT_TRUE (runUntil ([&] { return std::abs (knob.slider.getValue() - 12.0) < 1e-3; }));
    EXPECT_NEAR (knob.slider.getValue(), 12.0, 1e-3);
}

TEST_F (KnobTest, DoubleClickReturnsToTheDefault)
{
    halden::Knob knob (*processor, "output", "Level");
    EXPECT_EQ (knob.labelText, "Level");
    knob.setBounds (0, 0, 112, 104);
    knob.slider.setValue (-12.0, juce::sendNotificationSync);
    // The last argument is the click count; 2 marks the event as a double click.
    knob.slider.mouseDoubleClick (pq::test::mouseAt (knob.slider, 20.0f, 20.0f, pq::test::plain, 2));
    EXPECT_NEAR (parameter ("output").convertFrom0to1 (parameter ("output").getValue()), 0.0, 1e-3);
}

TEST_F (KnobTest, AltDragSetsVaryAsOneUndoStepAndShowsTheRange)
{
    halden::Knob knob (*processor, "wow", {});
    knob.setRole (pq::KnobRole::standard);
    knob.setBounds (0, 0, 112, 104);
    const auto vi = processor->findVaryIndex ("wow");
    // A negative index would mean that the parameter can't vary, and the calls below need a valid
    // one.
    ASSERT_GE (vi, 0);
    // Remembered so that the test can tell, after one undo, that the history is back where it was
    // before the drag.
    const auto couldUndo = processor->canUndo();
    const auto valueBefore = knob.slider.getValue();

    auto& s = knob.slider;
    s.mouseDown (pq::test::mouseAt (s, 30.0f, 200.0f, pq::test::alt));
    // Moving from 200 up to 100 with Alt held sets a vary amount of 0.25, which the label shows as
    // 25 %.
    s.mouseDrag (pq::test::mouseAt (s, 30.0f, 100.0f, pq::test::alt, 1, 200.0f));
    EXPECT_FLOAT_EQ (processor->getVaryAmount (vi), 0.25f);
    // The label is waited for, whereas the amount above was already set when mouseDrag returned.
    EXPECT_TRUE (runUntil ([&] { return knob.label.getText() == varyQuarter; })) << knob.label.getText();
    EXPECT_EQ (knob.currentValueText(), varyQuarter);
    s.mouseUp (pq::test::mouseAt (s, 30.0f, 100.0f, pq::test::alt, 1, 200.0f));

    // An Alt drag changes the range alone; the knob's value stays, and after the release the label
    // no longer shows the range.
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), valueBefore);
    EXPECT_NE (knob.label.getText(), varyQuarter);
    ASSERT_TRUE (processor->canUndo());
    processor->undo();
    EXPECT_FLOAT_EQ (processor->getVaryAmount (vi), 0.0f);
    EXPECT_EQ (processor->canUndo(), couldUndo); // exactly one step

    // The ring catches up with the processor on the next tick.
    processor->setVaryAmount (vi, 0.125f);
    // 0.125 is exact in binary, so it survives the step from float to double and can be compared
    // with ==.
    EXPECT_TRUE (runUntil ([&] { return (double) s.getProperties()[pq::keys::varyRange] == 0.125; }));
}

TEST_F (KnobTest, HelpNamesTheRandomRangeOnlyForKnobsThatCanVary)
{
    halden::Knob varying (*processor, "wow", {});
    EXPECT_TRUE (varying.getProperties()[pq::keys::helpText].toString().endsWith (" (Alt+drag: random range)"));
    EXPECT_EQ (varying.getProperties()[pq::keys::helpName].toString(), "Wow");

    // No parameter has this id, so the knob has nothing to bind to, takes its label from the
    // argument and offers no vary range.
    halden::Knob orphan (*processor, "nothing", "Spare");
    EXPECT_EQ (orphan.labelText, "Spare");
    EXPECT_FALSE (orphan.slider.canVary());
    EXPECT_FALSE (orphan.getProperties()[pq::keys::helpText].toString().contains ("Alt+drag"));
    orphan.slider.setValue (3.0); // still works as a local slider
    EXPECT_DOUBLE_EQ (orphan.slider.getValue(), 3.0);
}

TEST_F (KnobTest, RolesPlaceTheRotaryAndLabelInTheirCells)
{
    // The last two cases double the cell size of a role, and the bounds double with it: a standard
    // rotary of 60 at x 26 becomes 120 at x 52.
    const struct
    {
        pq::KnobRole role;
        int width, height;
        juce::Rectangle<int> slider, label;
    } cases[] = {
        { pq::KnobRole::standard, 112, 104, { 26, 4, 60, 60 }, { 0, 67, 112, 14 } },
        { pq::KnobRole::medium, 84, 90, { 19, 4, 46, 46 }, { 0, 53, 84, 14 } },
        { pq::KnobRole::small, 64, 76, { 15, 3, 34, 34 }, { 0, 40, 64, 14 } },
        { pq::KnobRole::standard, 224, 208, { 52, 8, 120, 120 }, { 0, 134, 224, 28 } },
        { pq::KnobRole::small, 128, 152, { 30, 6, 68, 68 }, { 0, 80, 128, 28 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("role " + juce::String ((int) c.role) + " at " + juce::String (c.width));
        halden::Knob knob (*processor, "mix", {});
        knob.setRole (c.role);
        knob.setBounds (0, 0, c.width, c.height);
        EXPECT_EQ (knob.slider.getBounds(), c.slider);
        EXPECT_EQ (knob.label.getBounds(), c.label);
        // With a role set the label still gets bounds and text but isn't shown.
        EXPECT_FALSE (knob.label.isVisible());
        EXPECT_EQ ((int) knob.slider.getProperties()[pq::keys::knobRole], (int) c.role);
    }
}

TEST_F (KnobTest, SimpleLayoutStacksTheLabelUnderTheRotary)
{
    // The label spans the full width at the bottom, and the rotary is a centred square above it.
    // At 80 x 100 the label starts at 86 and the rotary, 61 wide, at (80 - 61) / 2, rounded down
    // to 9. At 40 x 70 the width of 40 limits the rotary.
    const struct
    {
        int width, height;
        juce::Rectangle<int> slider, label;
    } cases[] = {
        { 80, 100, { 9, 23, 61, 61 }, { 0, 86, 80, 14 } },  // lh = 14
        { 40, 70, { 0, 16, 40, 40 }, { 0, 58, 40, 12 } },   // lh = 12, width-bound
        { 200, 140, { 56, 28, 88, 88 }, { 0, 120, 200, 20 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        halden::Knob knob (*processor, "mix", {});
        knob.setBounds (0, 0, c.width, c.height);
        EXPECT_EQ (knob.slider.getBounds(), c.slider);
        EXPECT_EQ (knob.label.getBounds(), c.label);
    }
}

TEST (KnobText, SplitsNumberAndUnit)
{
    // The text is cut at the first space after the number begins, or at the last one with atLast:
    // "1.5 k Hz" gives "1.5" and "k Hz", or "1.5 k" and "Hz". With whole the number is rounded, so
    // 12.5 becomes 13 and -4.4 becomes -4. A text without a number, such as "Off", stays whole
    // with an empty unit.
    const struct
    {
        const char* text;
        bool atLast, whole;
        const char *number, *unit;
    } cases[] = {
        { "12.5 ms", false, false, "12.5", "ms" }, { "42", false, false, "42", "" },
        { " 42", false, false, " 42", "" },        { "1.5 k Hz", false, false, "1.5", "k Hz" },
        { "1.5 k Hz", true, false, "1.5 k", "Hz" }, { "12.5 ms", false, true, "13", "ms" },
        { "-4.4 dB", false, true, "-4", "dB" },    { "Off", false, true, "Off", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto parts = halden::splitValueText (c.text, c.atLast, c.whole);
        EXPECT_EQ (parts.number, c.number);
        EXPECT_EQ (parts.unit, c.unit);
    }
}
} // namespace
