#pragma once

#include <juce_graphics/juce_graphics.h>

// The maker's logo: a nine-strand mark beside the "CORVALE AUDIO" wordmark.
namespace pq
{
/** Draws the maker's logo (mark and wordmark) and returns the width it used. */
float drawLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour textColour, juce::Justification placement);

/** The natural width of the logo at `height`. */
float getLogoWidth (float height);

/** The nine-strand logo mark alone. */
void drawLogoMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
} // namespace pq
