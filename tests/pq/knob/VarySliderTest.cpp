/*
 * Exercises a slider whose Alt gestures edit a separate vary range while plain gestures act on the
 * slider's own value. The range is kept outside the slider, which reads and writes it through
 * hooks, brackets an edit with begin and end callbacks, and mirrors the range and live offset into
 * its component properties. The fixture plays the range's owner with plain fields and sends events
 * in press, drag, release order. The tests then compare the stored range, the mirrored property,
 * the value and the callback counts.
 */
#include "pq/knob/VarySlider.h"
#include "pq/look/PropertyKeys.h"

#include "MouseSupport.h"

#include <gtest/gtest.h>

namespace
{
// Owns the range that the slider edits. The hooks capture this, so the object has to stay where it
// was built.
struct Hooked
{
    pq::VarySlider slider;
    float range = 0.0f;
    float live = 0.0f;
    int begins = 0, ends = 0;

    Hooked()
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        // The slider's own setRange is a hook that hides the base method, so the base class has to
        // be named to set the value range.
        slider.juce::Slider::setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setDoubleClickReturnValue (true, 0.2);
        slider.setBounds (0, 0, 60, 600);
        slider.getRange = [this] { return range; };
        slider.setRange = [this] (float r) { range = r; };
        slider.onEditBegin = [this] { ++begins; };
        slider.onEditEnd = [this] { ++ends; };
        slider.getLive = [this] { return live; };
    }

    // The move and the release both carry fromY as their press point, so they count as dragged
    // whenever toY differs from it.
    void drag (juce::ModifierKeys mods, float fromY, float toY)
    {
        using pq::test::mouseAt;
        slider.mouseDown (mouseAt (slider, 30.0f, fromY, mods));
        slider.mouseDrag (mouseAt (slider, 30.0f, toY, mods, 1, fromY));
        slider.mouseUp (mouseAt (slider, 30.0f, toY, mods, 1, fromY));
    }
};

// An upward pixel adds 0.0025, or a fifth of that with Shift, and the result is held within 0 to
// 0.5: 0.1 + 300 x 0.0025 = 0.85 ends at 0.5, and 0.1 - 200 x 0.0025 = -0.4 ends at 0.
TEST (VarySlider, AltDragSetsTheRangeWithinItsLimits)
{
    const struct
    {
        float startRange;
        float dy; // upwards
        bool shift;
        float expected;
    } cases[] = {
        { 0.0f, 100.0f, false, 0.25f }, { 0.0f, 100.0f, true, 0.05f }, { 0.1f, 300.0f, false, 0.5f },
        { 0.1f, -200.0f, false, 0.0f }, { 0.3f, -40.0f, false, 0.2f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.startRange) + " + " + juce::String (c.dy) + (c.shift ? " shift" : ""));
        Hooked h;
        h.range = c.startRange;
        h.drag (c.shift ? pq::test::altShift : pq::test::alt, 300.0f, 300.0f - c.dy);
        EXPECT_NEAR (h.range, c.expected, 1e-5f);
        // The gesture refreshes the mirrored property itself; no update() call comes before this
        // check.
        EXPECT_NEAR ((double) h.slider.getProperties()[pq::keys::varyRange], c.expected, 1e-5);
        EXPECT_DOUBLE_EQ (h.slider.getValue(), 0.5); // the value never moves
        EXPECT_EQ (h.begins, 1);
        EXPECT_EQ (h.ends, 1);
        EXPECT_FALSE (h.slider.isAltDragging());
    }
}

TEST (VarySlider, PlainDragMovesTheValueNotTheRange)
{
    Hooked h;
    h.range = 0.1f;
    h.drag (pq::test::plain, 300.0f, 200.0f);
    EXPECT_GT (h.slider.getValue(), 0.5);
    EXPECT_FLOAT_EQ (h.range, 0.1f);
    // The edit callbacks belong to range edits, so a plain drag leaves both counts at zero.
    EXPECT_EQ (h.begins + h.ends, 0);
}

TEST (VarySlider, AltDoubleClickClearsTheRangeAsOneEdit)
{
    Hooked h;
    h.range = 0.3f;
    h.slider.mouseDoubleClick (pq::test::mouseAt (h.slider, 30.0f, 30.0f, pq::test::alt, 2));
    EXPECT_FLOAT_EQ (h.range, 0.0f);
    EXPECT_EQ (h.begins, 1);
    EXPECT_EQ (h.ends, 1);
    EXPECT_DOUBLE_EQ (h.slider.getValue(), 0.5);

    // Without Alt the double-click returns the value to the fixture's default of 0.2.
    h.slider.mouseDoubleClick (pq::test::mouseAt (h.slider, 30.0f, 30.0f, pq::test::plain, 2));
    EXPECT_DOUBLE_EQ (h.slider.getValue(), 0.2);
}

TEST (VarySlider, WithoutRangeHooksEveryGestureIsPlain)
{
    pq::VarySlider slider;
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.juce::Slider::setRange (0.0, 1.0);
    slider.setBounds (0, 0, 60, 600);
    slider.setValue (0.5, juce::dontSendNotification);
    // With no range hooks to serve, the Alt press must not start a range drag.
    slider.mouseDown (pq::test::mouseAt (slider, 30.0f, 300.0f, pq::test::alt));
    EXPECT_FALSE (slider.isAltDragging());
    slider.mouseUp (pq::test::mouseAt (slider, 30.0f, 300.0f, pq::test::alt));
    // The literal is split because the hex escape would otherwise take in the digit that follows
    // it.
    EXPECT_EQ (slider.getVaryText(), juce::String (juce::CharPointer_UTF8 ("Vary \xc2\xb1" "0 %")));
    slider.update();
    EXPECT_FALSE (slider.getProperties().contains (pq::keys::varyRange));
}

TEST (VarySlider, UpdateMirrorsTheHooksAndTextReadsPercent)
{
    Hooked h;
    h.range = 0.25f;
    h.live = -0.5f;
    h.slider.update();
    EXPECT_DOUBLE_EQ ((double) h.slider.getProperties()[pq::keys::varyRange], 0.25);
    EXPECT_DOUBLE_EQ ((double) h.slider.getProperties()[pq::keys::varyLive], -0.5);
    EXPECT_EQ (h.slider.getVaryText(), juce::String (juce::CharPointer_UTF8 ("Vary \xc2\xb1" "25 %")));

    // A range changed behind the slider's back (undo, preset) catches up on the next update.
    h.range = 0.125f;
    h.slider.update();
    EXPECT_DOUBLE_EQ ((double) h.slider.getProperties()[pq::keys::varyRange], 0.125);
}
} // namespace
