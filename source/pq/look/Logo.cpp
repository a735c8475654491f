/*
 * Draws the logo as nine curved strands followed by a text line, both sized from one height. The
 * width query and the drawing code measure the text with the same font and share the same ratios,
 * so a caller can reserve the width first and the logo will then fill exactly that much. When the
 * area is narrower, the used width is capped and the text gets what is left after mark and gap.
 */
#include "pq/look/Logo.h"

#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"

#include <cmath>

namespace pq
{
namespace
{
const juce::String wordmark ("CORVALE AUDIO");

// The mark is 2.3 heights wide and sits 0.7 heights before the wordmark.
constexpr float markWidthRatio = 2.3f;
constexpr float gapRatio = 0.7f;

// Measures the laid-out glyphs, whitespace included; the -1 takes the whole line. The font must be
// the one used for drawing, since its extra kerning is part of the width.
float wordmarkWidth (const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, wordmark, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

/** `colour` with each channel moved to 255 - (255 - c) * keep, alpha kept. */
juce::Colour towardsWhite (juce::Colour colour, float keep)
{
    // A smaller keep gives a paler colour: with 0.625, a channel of 55 becomes 255 - 200 x 0.625 =
    // 130, while 255 stays put.
    const auto channel = [keep] (juce::uint8 c)
    { return static_cast<juce::uint8> (juce::roundToInt (255.0f - (255.0f - static_cast<float> (c)) * keep)); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                         colour.getAlpha());
}
} // namespace

float getLogoWidth (float height)
{
    return (markWidthRatio + gapRatio) * height + wordmarkWidth (wordmarkFont (height));
}

float drawLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour textColour, juce::Justification placement)
{
    const float h = area.getHeight();
    const auto font = wordmarkFont (h);
    const float markWidth = markWidthRatio * h;
    const float gap = gapRatio * h;
    // At h = 20 the mark takes 46 and the gap 14, so the text starts 60 to the right of x.
    const float width = juce::jmin (markWidth + gap + wordmarkWidth (font), area.getWidth());

    float x = area.getX();
    if (placement.testFlags (juce::Justification::right))
        x = area.getRight() - width;
    else if (placement.testFlags (juce::Justification::horizontallyCentred))
        x = area.getCentreX() - 0.5f * width;

    // The mark begins a tenth of the height above the area and ends level with its bottom, so it
    // paints slightly outside `area`.
    drawLogoMark (g, { x, area.getY() - 0.1f * h, markWidth, 1.1f * h }, colours::logoMark);

    // A narrow area shortens the wordmark, never the mark.
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (wordmark, juce::Rectangle<float> (x + markWidth + gap, area.getY(), width - markWidth - gap, h),
                juce::Justification::centredLeft, false);
    return width;
}

void drawLogoMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const float X = area.getX();
    const float Y = area.getY();
    const float H = area.getHeight();
    const float W = juce::jmin (markWidthRatio * H, area.getWidth());
    // The 0.7 floor takes over below a height of about 15.6 and keeps the strands visible in small
    // logos.
    const float strokeBase = juce::jmax (0.045f * H, 0.7f);
    const auto bright = towardsWhite (colour, 0.625f);
    constexpr int strands = 9;

    for (int i = 0; i < strands; ++i)
    {
        // t runs from -0.5 to 0.5. With H = 100, u runs from -17 to 17, which puts neighbouring
        // strands 4.25 apart in u.
        const float t = static_cast<float> (i) / static_cast<float> (strands - 1) - 0.5f;
        const float u = t * 0.34f * H;
        const float v = 0.2f * u;

        juce::Path strand;
        strand.startNewSubPath (X, Y + 0.7f * H + v);
        // The end points carry u with alternating signs (+0.6, -0.6, +0.6, -0.2), so the strands
        // swap their vertical order three times and the bundle seems to twist. Changing one sign
        // removes a crossing.
        strand.cubicTo (X + 0.1f * W, Y + 0.42f * H + 0.8f * u, X + 0.18f * W, Y + 0.1f * H + u,
                        X + 0.3f * W, Y + 0.14f * H + 0.6f * u);
        strand.cubicTo (X + 0.42f * W, Y + 0.18f * H - 0.4f * u, X + 0.44f * W, Y + 0.86f * H - u,
                        X + 0.56f * W, Y + 0.8f * H - 0.6f * u);
        strand.cubicTo (X + 0.66f * W, Y + 0.76f * H + 0.4f * u, X + 0.72f * W, Y + 0.12f * H + u,
                        X + 0.84f * W, Y + 0.2f * H + 0.6f * u);
        strand.cubicTo (X + 0.92f * W, Y + 0.26f * H, X + 0.96f * W, Y + 0.52f * H - 0.4f * u,
                        X + W, Y + 0.62f * H - 0.2f * u);

        // The middle strand is the strongest; the outer ones fade into the edges.
        const float emphasis = 1.0f - 1.4f * std::abs (t);
        // Emphasis is 1 for the middle strand and 0.3 for the outermost, giving edge alphas of
        // 0.65 and 0.3 and centre alphas of 1 and 0.545.
        const float edgeAlpha = 0.5f * emphasis + 0.15f;
        const float centreAlpha = 0.65f * emphasis + 0.35f;

        juce::ColourGradient sheen (colour.withAlpha (edgeAlpha), X, 0.0f,
                                    colour.withAlpha (edgeAlpha), X + W, 0.0f, false);
        // The two stops hold the bright tone from a quarter to four fifths of the width; outside
        // them it falls back to the dimmer edge colour.
        sheen.addColour (0.25, bright.withAlpha (centreAlpha));
        sheen.addColour (0.8, bright.withAlpha (centreAlpha));
        g.setGradientFill (sheen);
        g.strokePath (strand, juce::PathStrokeType ((0.6f * emphasis + 0.6f) * strokeBase, juce::PathStrokeType::curved,
                                                    juce::PathStrokeType::rounded));
    }
}
} // namespace pq
