/*
 * Checks how a slider's range, state and attached properties turn into the look that a knob is
 * drawn from. The tests set up a real juce::Slider without a window, pass it to makeKnobLook with
 * a travel position and two angles, and compare fields of the result. The look is returned by
 * value, so it has to be made again after the slider changes.
 */
#include "pq/knob/KnobLook.h"
#include "pq/look/Colours.h"
#include "pq/look/PropertyKeys.h"

#include <gtest/gtest.h>

namespace
{
// With bipolar set, or absent on a range that spans zero, the origin is zero's place in the range,
// held within 0 to 1: -24..12 gives 24 / 36 = 2/3, and -10..-2 gives 10 / 8, held to 1.
TEST (KnobLook, OriginFollowsTheBipolarRule)
{
    const struct
    {
        double minimum, maximum;
        int bipolar; // -1 absent, 0 false, 1 true
        float origin;
    } cases[] = {
        { -1.0, 1.0, -1, 0.5f }, { -24.0, 12.0, -1, 2.0f / 3.0f }, { 0.0, 10.0, -1, 0.0f },
        { 0.0, 10.0, 1, 0.0f },  { -10.0, -2.0, 1, 1.0f },         { -1.0, 1.0, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.minimum) + ".." + juce::String (c.maximum) + " bipolar "
                      + juce::String (c.bipolar));
        juce::Slider slider;
        slider.setRange (c.minimum, c.maximum);
        // Absent and false differ: -1..1 starts at 0.5 without the property and at 0 with false.
        if (c.bipolar >= 0)
            slider.getProperties().set (pq::keys::bipolar, c.bipolar == 1);
        EXPECT_NEAR (pq::makeKnobLook (slider, 0.3f, 1.0f, 2.0f).origin, c.origin, 1e-5f);
    }
}

TEST (KnobLook, ReadsDefaultStateAndProperties)
{
    juce::Slider slider;
    slider.setRange (0.0, 100.0, 1.0);
    slider.setDoubleClickReturnValue (true, 25.0);
    slider.setValue (25.0);
    auto& props = slider.getProperties();
    props.set (pq::keys::varyRange, 0.2);
    props.set (pq::keys::varyLive, -0.5);
    // The cast to int64 keeps an ARGB value with its top bit set positive inside the juce::var.
    props.set (pq::keys::arcColour, (juce::int64) pq::colours::arcSteel.getARGB());
    props.set (pq::keys::knobPreviewState, 2);

    auto look = pq::makeKnobLook (slider, 0.25f, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ (look.defaultPosition, 0.25f);
    EXPECT_TRUE (look.atDefault);
    EXPECT_TRUE (look.pressed);
    EXPECT_TRUE (look.hover);
    EXPECT_FLOAT_EQ (look.varyRange, 0.2f);
    EXPECT_FLOAT_EQ (look.varyLive, -0.5f);
    ASSERT_TRUE (look.arcColour.has_value());
    EXPECT_EQ (*look.arcColour, pq::colours::arcSteel);
    EXPECT_FALSE (look.modulation.has_value());

    slider.setValue (26.0);
    props.set (pq::keys::modDepth, 0.3);
    look = pq::makeKnobLook (slider, 0.26f, 1.0f, 2.0f);
    EXPECT_FALSE (look.atDefault);
    ASSERT_TRUE (look.modulation.has_value());
    // Only a depth was set, so the colour falls back to arcSage.
    EXPECT_EQ (look.modulation->colour, pq::colours::arcSage);

    slider.setEnabled (false);
    look = pq::makeKnobLook (slider, 0.26f, 1.0f, 2.0f);
    EXPECT_FALSE (look.enabled);
    EXPECT_FALSE (look.pressed); // previews never press a disabled knob
}
} // namespace
