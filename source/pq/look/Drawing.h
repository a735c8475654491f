#pragma once

#include <juce_graphics/juce_graphics.h>

// Shared drawing helpers. `scale` is the editor's current scale factor, 1 at
// natural size; all lengths below are natural lengths times the scale.
namespace pq
{
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float scale, bool withShadow);

void drawTag (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour colour, bool active,
              const juce::String& text, const juce::Font& font, float scale);

void drawSectionTitle (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float scale,
                       juce::Justification justification, int style);

/** The recessed glass screen behind the animated displays. */
void drawScreen (juce::Graphics& g, juce::Rectangle<float> area, float scale);

/** floor (value), but never less than one physical pixel of the context. */
float snapToPixel (juce::Graphics& g, float value);

/** max (0.75 x scale, one physical pixel): the hairline thickness at `scale`. */
float hairline (juce::Graphics& g, float scale);
} // namespace pq
