#include "pq/look/Drawing.h"

#include "pq/look/Colours.h"

// Placeholder bodies: plain shapes in the palette's colours.
namespace pq
{
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float scale, bool)
{
    g.setColour (colours::panelHigh);
    g.fillRoundedRectangle (area, 9.0f * scale);
}

void drawTag (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour colour, bool,
              const juce::String& text, const juce::Font& font, float)
{
    g.setColour (colour);
    g.drawRoundedRectangle (area, cornerSize, 1.0f);
    g.setFont (font);
    g.drawText (text, area, juce::Justification::centred, false);
}

void drawSectionTitle (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float,
                       juce::Justification justification, int style)
{
    g.setColour (style == 1 ? colours::titleBright : colours::textMuted);
    g.drawText (text.toUpperCase(), area, justification, true);
}

void drawScreen (juce::Graphics& g, juce::Rectangle<float> area, float scale)
{
    g.setColour (colours::screenTop);
    g.fillRoundedRectangle (area, 8.0f * scale);
}

float snapToPixel (juce::Graphics& g, float value)
{
    const auto pixel = 1.0f / juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    return juce::jmax (std::floor (value), pixel);
}

float hairline (juce::Graphics& g, float scale)
{
    return juce::jmax (0.75f * scale, 1.0f / juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor()));
}
} // namespace pq
