/*
 * Turns a slider's range, value, mouse state and properties into the plain KnobLook that the
 * painter reads. It is a snapshot, so a later change to the slider shows only when makeKnobLook()
 * runs again. Optional features come from properties, and a missing one reads as zero, false or no
 * value.
 */
#include "pq/knob/KnobLook.h"

#include "pq/look/Colours.h"
#include "pq/look/PropertyKeys.h"

namespace pq
{
namespace
{
// Clamps first, so a value outside the range lands on an end of the travel; jmin and jmax keep the
// limits ordered even if the range is reversed.
float proportionOf (juce::Slider& slider, double value)
{
    const auto lo = slider.getMinimum(), hi = slider.getMaximum();
    return (float) slider.valueToProportionOfLength (juce::jlimit (juce::jmin (lo, hi), juce::jmax (lo, hi), value));
}

bool isBipolar (const juce::Slider& slider)
{
    const auto& props = slider.getProperties();
    // An explicit property wins. Otherwise zero must lie strictly inside the range: -1..1 is
    // bipolar, 0..1 is not.
    if (props.contains (keys::bipolar))
        return (bool) props[keys::bipolar];
    return slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
}

int previewState (const juce::Slider& slider) { return (int) slider.getProperties()[keys::knobPreviewState]; }

std::optional<juce::Colour> readColour (const juce::Slider& slider, const juce::Identifier& key)
{
    const auto& props = slider.getProperties();
    if (! props.contains (key))
        return std::nullopt;
    // Going through int64 keeps the low 32 bits, so an ARGB value stored as a negative int still
    // gives the right colour.
    return juce::Colour ((juce::uint32) (juce::int64) props[key]);
}
} // namespace

KnobLook makeKnobLook (juce::Slider& slider, float position, float startAngle, float endAngle)
{
    const auto& props = slider.getProperties();
    const auto preview = previewState (slider);

    KnobLook look;
    look.position = position;
    look.startAngle = startAngle;
    look.endAngle = endAngle;
    look.origin = isBipolar (slider) ? proportionOf (slider, 0.0) : 0.0f;

    const auto defaultValue = slider.getDoubleClickReturnValue();
    look.defaultPosition = proportionOf (slider, defaultValue);
    const auto span = std::abs (slider.getMaximum() - slider.getMinimum());
    // The tolerance is 0.1 % of the range plus half a step: with 0..100 in steps of 1 it is 0.6,
    // so a neighbouring step does not count as the default.
    look.atDefault = std::abs (slider.getValue() - defaultValue) < 0.001 * span + 0.5 * slider.getInterval();

    look.enabled = slider.isEnabled();
    look.pressed = look.enabled && (slider.isMouseButtonDown() || preview == 2);
    // Pressed implies hover, so a drag that leaves the knob keeps the hover look.
    look.hover = look.enabled && (look.pressed || slider.isMouseOver (true) || preview == 1);
    look.focused = slider.hasKeyboardFocus (true) || preview == 3;

    if (props.contains (keys::modDepth))
        look.modulation = KnobLook::Modulation { (float) (double) props[keys::modDepth],
                                                 (float) (double) props[keys::modValue],
                                                 readColour (slider, keys::modColour).value_or (colours::arcSage),
                                                 (bool) props[keys::readableModulation] };

    look.varyRange = (float) (double) props[keys::varyRange];
    look.varyLive = (float) (double) props[keys::varyLive];
    look.arcColour = readColour (slider, keys::arcColour);
    look.bypassed = (bool) props[keys::bypassed];
    return look;
}
} // namespace pq
