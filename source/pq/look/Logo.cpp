#include "pq/look/Logo.h"

// Placeholder bodies.
namespace pq
{
float drawLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour textColour, juce::Justification)
{
    g.setColour (textColour);
    g.drawText ("CORVALE AUDIO", area, juce::Justification::centredLeft, false);
    return area.getWidth();
}

float getLogoWidth (float height) { return 10.0f * height; }

void drawLogoMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    g.drawRect (area);
}
} // namespace pq
