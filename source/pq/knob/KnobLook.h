#pragma once

#include "pq/knob/KnobRole.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace pq
{
/** Everything the knob painter needs, read from a slider at paint time. */
struct KnobLook
{
    struct Modulation
    {
        float depth = 0.0f;
        float value = 0.0f;
        juce::Colour colour;
        bool readable = false;
    };

    float position = 0.0f;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    float origin = 0.0f;
    float defaultPosition = 0.0f;
    bool atDefault = false;
    bool enabled = true;
    bool pressed = false;
    bool hover = false;
    bool focused = false;
    std::optional<Modulation> modulation;
    float varyRange = 0.0f;
    float varyLive = 0.0f;
    std::optional<juce::Colour> arcColour;
    bool bypassed = false;
};

KnobLook makeKnobLook (juce::Slider& slider, float position, float startAngle, float endAngle);

/** Paints a knob of size class `role` in `bounds`. */
void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, const KnobLook& look, KnobRole role);

/** The cap's face and rim around `centre` at unit `d` (the knob's diameter / 60). */
void drawKnobCap (juce::Graphics& g, juce::Point<float> centre, float d, bool hoverGlow);

/** The cap artwork at `size` pixels (clamped to 8..1024), cached per size. */
juce::Image getKnobCapImage (int size);

/** The drawn cap the artwork falls back to when no picture loads. */
juce::Image drawFallbackKnobCap (int size);
} // namespace pq
