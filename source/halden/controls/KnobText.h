#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halden
{
/** A value text split at a space into number and unit. */
struct NumberAndUnit
{
    juce::String number;
    juce::String unit;
};

/** Splits at the first space (`atLast` false) or the last one; none, or one at
    index 0, means no unit. With `wholeNumbers` a plain decimal number is
    rounded to an integer. */
NumberAndUnit splitValueText (const juce::String& text, bool atLast, bool wholeNumbers);

/** The state the knob's texts are painted in. */
struct KnobTextState
{
    bool enabled = true;
    bool pressed = false;  // mouse button down, or preview 2
    bool hot = false;      // pressed, pointer over, or preview 1
    bool showValue = false; // compact text: show the value instead of the name
    bool nearZero = false; // proportional position below 0.002
};

/** The rounded value pill at scale `s` in `area`. */
void drawValuePill (juce::Graphics& g, juce::Rectangle<float> area, float s, const NumberAndUnit& text,
                    const KnobTextState& state);

/** One row holding either the name or (when `state.showValue`) the value. */
void drawCompactText (juce::Graphics& g, juce::Rectangle<float> area, float s, const juce::String& text,
                      bool wholeNumbers, const KnobTextState& state);

/** The knob's name above the pill, centred on the row `area`. */
void drawKnobName (juce::Graphics& g, juce::Rectangle<float> area, float s, const juce::String& name, bool enabled);
} // namespace halden
